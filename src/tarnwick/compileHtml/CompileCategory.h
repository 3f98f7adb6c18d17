// A category's page: its sticky content, then the listing of its entries, with links to the
// neighbouring published siblings. Constructing it also finds and caches the category's own
// about page and sticky nodes, which the pages below it read from there.
#pragma once

#include "tarnwick/compileHtml/CompileBase.h"

namespace tarnwick::compileHtml {

class CompileCategory final : public CompileBase {
public:
    // Loads the "category_entry_listing" module and the lists, then the category's about
    // page and sticky nodes. Throws when the module is missing.
    explicit CompileCategory(TreeGuiNode& category);

    void loadTemplate() override;
    void substituteAlphaInner() override;

    // Replaces the previous/next links, the home address and the site name in the page as it
    // stands at this step (the sidebar and footer come later).
    virtual void archiveNavigation();
    virtual std::string entryListing();
    virtual std::string archiveTitle();
    // Up to 120 (children are categories) or 500 positions of the entry list, drafts and
    // sticky entries left out but using up their position.
    virtual std::string entryListingItems();
    virtual std::string archivePrevious();
    virtual std::string archiveNext();
    virtual std::string mainIndexUrl();
};

}  // namespace tarnwick::compileHtml
