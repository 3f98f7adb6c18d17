// The "Insert HTML" page: only an explanation of the five snippet pages below it.
#pragma once

#include "platform/toolkit/PreferencePage.h"

namespace tarnwick::preference {

class HtmlPage : public platform::toolkit::PreferencePage {
public:
    HtmlPage() { noDefaultAndApplyButton(); }

protected:
    QWidget* createContents(QWidget* parent) override;
};

}  // namespace tarnwick::preference
