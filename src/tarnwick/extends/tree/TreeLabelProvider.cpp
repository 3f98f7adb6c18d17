/*
 * Provides the tree's text, icon and colours for TreeGuiNode elements; anything else gets no text,
 * no icon and default colours.
 */
#include "tarnwick/extends/tree/TreeLabelProvider.h"

#include "tarnwick/Utils.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/ui/ImageManager.h"

namespace tarnwick::extends::tree {

using db::tree::NodePtr;
using db::tree::TreeGuiNode;
using platform::toolkit::Element;

std::string treeImageName(const std::string& type, const std::string& childType)
{
    // A category holding pages gets folder2-16.png and any other category folder16.png; entries
    // and pages have their own icons. Any other type gets "", so getImage returns an empty icon.
    if (type == typeCategory)
        return childType == typePage ? "folder2-16.png" : "folder16.png";
    if (type == typeEntry)
        return "x-office-document16.png";
    if (type == typePage)
        return "text-x-generic16.png";
    return {};
}

std::string TreeLabelProvider::getText(const Element& element)
{
    NodePtr node = element.as<TreeGuiNode>();
    return node ? node->toString() : std::string();
}

QIcon TreeLabelProvider::getImage(const Element& element)
{
    NodePtr node = element.as<TreeGuiNode>();
    if (!node)
        return {};
    std::string name = treeImageName(rowType(node->record), rowChildType(node->record));
    return name.empty() ? QIcon() : ui::ImageManager::getInstance().getImage(name);
}

std::optional<QColor> TreeLabelProvider::getForeground(const Element& element)
{
    NodePtr node = element.as<TreeGuiNode>();
    // A node with unsaved changes (dirty) is drawn in red; every other node keeps the default
    // colour, as does every background.
    if (node && node->dirty)
        return QColor(Qt::red);
    return std::nullopt;
}

std::optional<QColor> TreeLabelProvider::getBackground(const Element&) { return std::nullopt; }

}  // namespace tarnwick::extends::tree
