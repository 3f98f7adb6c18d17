// Snippet page: the site's HTML for the ends of the left and right side columns.
#pragma once

#include "tarnwick/preference/html/SnippetPage.h"

namespace tarnwick::preference::html {

class SidebarPage : public SnippetPage {
public:
    SidebarPage()
        : SnippetPage({{"betaColumnsLeftEnd", "Beta Columns Left End", 150},
                        {"betaColumnsRightEnd", "Beta Columns Right End", 150}})
    {
    }
};

}  // namespace tarnwick::preference::html
