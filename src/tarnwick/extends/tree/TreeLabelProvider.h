// The content tree's labels: a node's display title, the icon of its kind (categories of pages
// have their own folder), and red text for a node whose changes are not stored yet.
#pragma once

#include "platform/toolkit/ViewerProviders.h"

namespace tarnwick::extends::tree {

class TreeLabelProvider : public platform::toolkit::LabelProvider, public platform::toolkit::ColorProvider {
public:
    std::string getText(const platform::toolkit::Element& element) override;
    QIcon getImage(const platform::toolkit::Element& element) override;
    std::optional<QColor> getForeground(const platform::toolkit::Element& element) override;
    std::optional<QColor> getBackground(const platform::toolkit::Element& element) override;
};

// The icon file of a node's kind ("" for none).
std::string treeImageName(const std::string& type, const std::string& childType);

}  // namespace tarnwick::extends::tree
