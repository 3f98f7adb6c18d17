// The Link page of the preference dialog: the site's navigation and link lists, lines of
// name=address pairs, with the built-in examples as the store's defaults. The page listens to
// its store but needs nothing from its changes.
#pragma once

#include "tarnwick/extends/preference/MyFieldEditorPreferencePage.h"
#include "tarnwick/extends/preference/MyMultiLineTextFieldEditor.h"

namespace tarnwick::preference {

class LinkPage : public extends::preference::MyFieldEditorPreferencePage {
public:
    // The store's defaults of "siteLinks" and "siteNav": the built-in examples.
    virtual void initDefaults();

    extends::preference::MyMultiLineTextFieldEditor* siteNav = nullptr;
    extends::preference::MyMultiLineTextFieldEditor* siteLinks = nullptr;

protected:
    void createFieldEditors() override;
};

}  // namespace tarnwick::preference
