// What the five snippet pages share: one multi-line editor (100 pixels wide, each with its own
// height) per HTML snippet of the site, labelled by the interface dictionary without a colon.
// The pages set no defaults and do not watch the store; empty text is allowed.
#pragma once

#include "tarnwick/extends/preference/MyFieldEditorPreferencePage.h"
#include "tarnwick/extends/preference/MyMultiLineTextFieldEditor.h"

#include <string>
#include <vector>

namespace tarnwick::preference::html {

struct Snippet {
    const char* key;
    const char* labelKey;
    int heightHint;
};

class SnippetPage : public extends::preference::MyFieldEditorPreferencePage {
public:
    explicit SnippetPage(std::vector<Snippet> snippets) : snippets_(std::move(snippets)) {}

    // The page's first editor (null before the page's contents were built).
    extends::preference::MyMultiLineTextFieldEditor* firstEditor() const { return first_; }

protected:
    void createFieldEditors() override;

private:
    std::vector<Snippet> snippets_;
    extends::preference::MyMultiLineTextFieldEditor* first_ = nullptr;
};

}  // namespace tarnwick::preference::html
