// An entry's page: the entry's content and the list of its related entries (its nearest
// earlier and up to nine later published siblings).
#pragma once

#include "tarnwick/compileHtml/CompileBase.h"

namespace tarnwick::compileHtml {

class CompileEntry final : public CompileBase {
public:
    // Loads the "entry" module and the lists. Throws when the module is missing.
    explicit CompileEntry(TreeGuiNode& entry);

    void loadTemplate() override;
    // The base lists, then the related entries.
    void loadLists() override;
    void substituteAlphaInner() override;

    // The "related_entries" module, or "" without related entries (the module is then not
    // looked up).
    virtual std::string relatedEntries();
    std::string relatedEntryItems();

private:
    // Siblings of the node; the tree owns them.
    NodeList related_;
};

}  // namespace tarnwick::compileHtml
