// The content tree's lazy content provider: tells the viewer how many children a node has
// (which loads a stored category's children) and which node stands at a position. Showing an
// item therefore loads its children one level further down, so that its expander is right.
#pragma once

#include "platform/toolkit/TreeViewer.h"
#include "tarnwick/db/DB.h"

namespace tarnwick::extends::tree {

// Puts a read of the tree that failed while the watch was open on the status line: an empty
// category from a failed read must not pass for an empty one.
void showFailedTreeRead(const db::ReadWatch& reads);

class TreeContentProvider : public platform::toolkit::LazyTreeContentProvider {
public:
    // The viewer must outlive the provider (it owns it).
    explicit TreeContentProvider(platform::toolkit::TreeViewer& viewer) : viewer_(viewer) {}

    void dispose() override {}
    void inputChanged(platform::toolkit::TreeViewer&, const platform::toolkit::Element&,
                      const platform::toolkit::Element&) override
    {
    }
    platform::toolkit::Element getParent(const platform::toolkit::Element& element) override;
    // 0 unless the element is a stored node; then its childCount.
    void updateChildCount(const platform::toolkit::Element& element, int currentChildCount) override;
    // The parent's child at the index, and that child's count at once.
    void updateElement(const platform::toolkit::Element& parent, int index) override;

private:
    platform::toolkit::TreeViewer& viewer_;
};

}  // namespace tarnwick::extends::tree
