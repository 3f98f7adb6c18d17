/*
 * Keeps preference nodes in a tree under an invisible root that has an empty id and no page
 * factory, finds a node by its separator-joined path of ids, and lists every node below the root
 * in either order.
 */
#include "platform/toolkit/PreferenceManager.h"

#include <functional>

namespace platform::toolkit {

PreferenceManager::PreferenceManager(char separator)
    : separator_(separator), root_(std::make_shared<PreferenceNode>("", "", ImageDescriptor(), nullptr))
{
}

void PreferenceManager::addToRoot(std::shared_ptr<PreferenceNode> node) { root_->add(std::move(node)); }

bool PreferenceManager::addTo(const std::string& path, std::shared_ptr<PreferenceNode> node)
{
    auto parent = find(path);
    // An empty path finds nothing, so addTo("") fails; top-level nodes go through addToRoot
    // instead.
    if (!parent)
        return false;
    parent->add(std::move(node));
    return true;
}

std::shared_ptr<PreferenceNode> PreferenceManager::find(const std::string& path) const
{
    if (path.empty())
        return nullptr;
    std::shared_ptr<PreferenceNode> node = root_;
    std::size_t start = 0;
    while (node) {
        auto end = path.find(separator_, start);
        // With "Html.HtmlHeadPage", the first pass looks up "Html" under the root and the second
        // looks up "HtmlHeadPage" under that; a missing segment leaves node null, which ends the
        // loop and the search.
        node = node->findSubNode(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return node;
}

std::vector<std::shared_ptr<PreferenceNode>> PreferenceManager::getElements(Order order) const
{
    std::vector<std::shared_ptr<PreferenceNode>> result;
    std::function<void(const PreferenceNode&)> walk = [&](const PreferenceNode& node) {
        for (const auto& sub : node.getSubNodes()) {
            if (order == Order::PreOrder)
                result.push_back(sub);
            walk(*sub);
            if (order == Order::PostOrder)
                result.push_back(sub);
        }
    };
    // Starts at the root but adds only sub-nodes: root → A → A1 plus root → B gives A, A1, B in
    // PreOrder and A1, A, B in PostOrder.
    walk(*root_);
    return result;
}

}  // namespace platform::toolkit
