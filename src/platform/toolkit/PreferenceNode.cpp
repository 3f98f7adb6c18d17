/*
 * Holds a node's ordered sub-nodes and makes its page lazily from the node's factory.
 */
#include "platform/toolkit/PreferenceNode.h"

#include <algorithm>

namespace platform::toolkit {

PreferenceNode::PreferenceNode(std::string id, std::string label, ImageDescriptor image, PageFactory pageFactory)
    : id_(std::move(id)), label_(std::move(label)), image_(std::move(image)), pageFactory_(std::move(pageFactory))
{
}

// Appends without checking ids, so duplicates can exist; findSubNode and remove then act on the
// first match only.
void PreferenceNode::add(std::shared_ptr<PreferenceNode> node) { subNodes_.push_back(std::move(node)); }

std::shared_ptr<PreferenceNode> PreferenceNode::findSubNode(const std::string& id) const
{
    for (const auto& node : subNodes_)
        if (node->getId() == id)
            return node;
    return nullptr;
}

bool PreferenceNode::remove(const std::string& id)
{
    auto it = std::find_if(subNodes_.begin(), subNodes_.end(), [&](const auto& n) { return n->getId() == id; });
    if (it == subNodes_.end())
        return false;
    subNodes_.erase(it);
    return true;
}

void PreferenceNode::createPage()
{
    // Runs the factory only while no page exists: after disposeResources drops the page the next
    // call makes a new one, and a page given by setPage is kept.
    if (!page_ && pageFactory_)
        page_ = pageFactory_();
}

}  // namespace platform::toolkit
