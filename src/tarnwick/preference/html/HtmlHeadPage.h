// Snippet page: the site's HTML for the end of the page's head.
#pragma once

#include "tarnwick/preference/html/SnippetPage.h"

namespace tarnwick::preference::html {

class HtmlHeadPage : public SnippetPage {
public:
    HtmlHeadPage()
        : SnippetPage({{"htmlHeadEnd", "HTML Head End", 300}})
    {
    }
};

}  // namespace tarnwick::preference::html
