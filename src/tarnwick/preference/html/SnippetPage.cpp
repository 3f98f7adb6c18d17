/*
 * Builds one editor per snippet, in list order, labelled by its translated key, and keeps the
 * first editor built.
 */
#include "tarnwick/preference/html/SnippetPage.h"

#include "tarnwick/Utils.h"

namespace tarnwick::preference::html {

using extends::preference::MyMultiLineTextFieldEditor;

void SnippetPage::createFieldEditors()
{
    for (const Snippet& snippet : snippets_) {
        auto* editor = addField(std::make_unique<MyMultiLineTextFieldEditor>(
            snippet.key, tr(snippet.labelKey), getFieldEditorParent(), 100, snippet.heightHint));
        // first_ is set only once.
        if (!first_)
            first_ = editor;
    }
}

}  // namespace tarnwick::preference::html
