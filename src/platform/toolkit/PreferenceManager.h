// The page tree of a preference dialog: an invisible root whose sub-nodes are the top-level
// pages. Nodes are found by path, the ids from the top joined by the separator
// ("Html.HtmlHeadPage").
#pragma once

#include "platform/toolkit/PreferenceNode.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::toolkit {

class PreferenceManager {
public:
    enum class Order { PreOrder, PostOrder };

    explicit PreferenceManager(char separator = '.');
    PreferenceManager(const PreferenceManager&) = delete;
    PreferenceManager& operator=(const PreferenceManager&) = delete;

    void addToRoot(std::shared_ptr<PreferenceNode> node);
    // Adds under the node at `path`; false when there is none.
    bool addTo(const std::string& path, std::shared_ptr<PreferenceNode> node);
    std::shared_ptr<PreferenceNode> find(const std::string& path) const;
    // Every node but the root, a node before (PreOrder) or after (PostOrder) its sub-nodes.
    std::vector<std::shared_ptr<PreferenceNode>> getElements(Order order) const;
    PreferenceNode& getRoot() { return *root_; }
    const PreferenceNode& getRoot() const { return *root_; }

private:
    char separator_;
    std::shared_ptr<PreferenceNode> root_;
};

}  // namespace platform::toolkit
