// Snippet page: the site's HTML for the end of the banner header.
#pragma once

#include "tarnwick/preference/html/SnippetPage.h"

namespace tarnwick::preference::html {

class BannerHeaderPage : public SnippetPage {
public:
    BannerHeaderPage()
        : SnippetPage({{"headerInnerEnd", "Header Inner End", 300}})
    {
    }
};

}  // namespace tarnwick::preference::html
