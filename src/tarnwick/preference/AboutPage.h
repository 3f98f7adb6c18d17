// The About page: the program's name, version, update information, home page (a link that
// opens it) and support address.
#pragma once

#include "halberk/LinkText.h"
#include "platform/toolkit/PreferencePage.h"

#include <QPointer>

namespace tarnwick::preference {

class AboutPage : public platform::toolkit::PreferencePage {
public:
    AboutPage() { noDefaultAndApplyButton(); }

    // The home page in the web browser.
    virtual void openHomepage();
    halberk::LinkText* homepageLink() const { return homepage_; }

protected:
    QWidget* createContents(QWidget* parent) override;

private:
    QPointer<halberk::LinkText> homepage_;
};

}  // namespace tarnwick::preference
