// One node of a preference dialog's page tree: an id, a label, an icon, the sub-nodes, and the
// page it shows, made by the node's page factory the first time the page is asked for (the
// preference dialog does that when the node is first shown). Nodes are held by shared_ptr; a
// node owns its sub-nodes and its page. Making a node touches no Qt GUI object.
#pragma once

#include "platform/toolkit/ImageDescriptor.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::toolkit {

class PreferencePage;

class PreferenceNode {
public:
    using PageFactory = std::function<std::shared_ptr<PreferencePage>()>;

    PreferenceNode(std::string id, std::string label, ImageDescriptor image, PageFactory pageFactory);
    virtual ~PreferenceNode() = default;
    PreferenceNode(const PreferenceNode&) = delete;
    PreferenceNode& operator=(const PreferenceNode&) = delete;

    const std::string& getId() const { return id_; }
    const std::string& getLabelText() const { return label_; }
    const ImageDescriptor& getImageDescriptor() const { return image_; }

    void add(std::shared_ptr<PreferenceNode> node);
    // The direct sub-node with this id, or null.
    std::shared_ptr<PreferenceNode> findSubNode(const std::string& id) const;
    bool remove(const std::string& id);
    const std::vector<std::shared_ptr<PreferenceNode>>& getSubNodes() const { return subNodes_; }

    // Makes the page when it does not exist yet (nothing without a factory).
    virtual void createPage();
    const std::shared_ptr<PreferencePage>& getPage() const { return page_; }
    void setPage(std::shared_ptr<PreferencePage> page) { page_ = std::move(page); }
    void disposeResources() { page_.reset(); }

private:
    std::string id_;
    std::string label_;
    ImageDescriptor image_;
    PageFactory pageFactory_;
    std::vector<std::shared_ptr<PreferenceNode>> subNodes_;
    std::shared_ptr<PreferencePage> page_;
};

}  // namespace platform::toolkit
