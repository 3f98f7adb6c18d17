// Snippet page: the site's HTML for the ends of the footer and of its credit line.
#pragma once

#include "tarnwick/preference/html/SnippetPage.h"

namespace tarnwick::preference::html {

class BannerFooterPage : public SnippetPage {
public:
    BannerFooterPage()
        : SnippetPage({{"footerContentEnd", "Footer Content End", 150},
                        {"footerContentPoweredEnd", "Footer Content Powered End", 150}})
    {
    }
};

}  // namespace tarnwick::preference::html
