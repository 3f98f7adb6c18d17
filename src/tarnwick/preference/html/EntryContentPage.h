// Snippet page: the site's HTML for the top, centre and end of an entry's body.
#pragma once

#include "tarnwick/preference/html/SnippetPage.h"

namespace tarnwick::preference::html {

class EntryContentPage : public SnippetPage {
public:
    EntryContentPage()
        : SnippetPage({{"entryBodyTop", "Entry Body Top", 100},
                        {"entryBodyCenter", "Entry Body Center", 100},
                        {"entryBodyEnd", "Entry Body End", 100}})
    {
    }
};

}  // namespace tarnwick::preference::html
