// The base of the program's field-editor pages (General, Entry, Link, FTP Server and the five
// HTML snippet pages): a grid page whose initialize can be called from outside, so that the
// preference dialog reloads an open page from the store it was given after a site switch.
#pragma once

#include "platform/toolkit/FieldEditorPreferencePage.h"

namespace tarnwick::extends::preference {

class MyFieldEditorPreferencePage : public platform::toolkit::FieldEditorPreferencePage {
public:
    MyFieldEditorPreferencePage() : FieldEditorPreferencePage(GRID) {}
    explicit MyFieldEditorPreferencePage(int style) : FieldEditorPreferencePage(style) {}

    // Binds every editor to the page's current store and loads its value again.
    void initialize() override { FieldEditorPreferencePage::initialize(); }
};

}  // namespace tarnwick::extends::preference
