// The home page: the root node's page. Its main column holds the sticky content of the site
// followed by summaries of the newest entries (setting entryListingDefault). Constructing it
// also finds and caches the site's about page and sticky nodes on the root, which the pages
// below read from there.
#pragma once

#include "tarnwick/compileHtml/CompileBase.h"

namespace tarnwick::compileHtml {

class CompileMainIndex final : public CompileBase {
public:
    // Loads the "main_index" module and the lists, then the root's about page and sticky
    // nodes. Throws when the module is missing.
    explicit CompileMainIndex(TreeGuiNode& root);

    void loadTemplate() override;
    void substituteAlphaInner() override;

    // One entry's body block: with summary its excerpt (description, else first paragraph)
    // and a "Continue reading" link when the body is longer than that first paragraph;
    // without, the whole body (the summary form above 5000 bytes). Leaves html empty when
    // there is nothing to show.
    virtual void entryBody(const TreeGuiNode& entry, std::string& html, bool summary);
    // The summaries of the root's entry list; a failure is logged and the summaries made so
    // far are returned.
    virtual std::string getEntrySummary();
};

}  // namespace tarnwick::compileHtml
