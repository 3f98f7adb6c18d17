// The content tree's in-place title editor and what opens it. The editor starts with the node's
// display title; a new, different, non-empty title (trimmed) is written into the node and the
// editors of the "Edit" tab, completes an empty basename from it, and is stored at once through
// the Save command. Only F2, tabbing and the program open the editor; clicks never do.
#pragma once

#include "platform/toolkit/TreeViewer.h"

namespace tarnwick::extends::tree {

class TreeCellModifier : public platform::toolkit::CellModifier {
public:
    // The viewer must outlive the modifier (it owns it).
    explicit TreeCellModifier(platform::toolkit::TreeViewer& viewer) : viewer_(viewer) {}

    bool canModify(const platform::toolkit::Element& element, const std::string& property) override;
    std::string getValue(const platform::toolkit::Element& element, const std::string& property) override;
    void modify(const platform::toolkit::Element& element, const std::string& property, const std::string& value) override;

private:
    platform::toolkit::TreeViewer& viewer_;
};

class TreeColumnViewerEditorActivationStrategy : public platform::toolkit::EditorActivationStrategy {
public:
    using EditorActivationStrategy::EditorActivationStrategy;
    // Tabbing, the F2 key and the program; not a click nor a double click.
    bool isEditorActivationEvent(const platform::toolkit::EditorActivationEvent& event) override;
};

}  // namespace tarnwick::extends::tree
