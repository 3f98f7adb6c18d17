/*
 * Builds the Link page from two multi-line editors bound to the keys siteNav and siteLinks, each
 * with a tooltip listing the built-in examples, then gives the store its defaults and starts
 * listening to it.
 */
#include "tarnwick/preference/LinkPage.h"

#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"

namespace tarnwick::preference {

using extends::preference::MyMultiLineTextFieldEditor;

namespace {
constexpr const char* kExamples = "Home=https://example.com/\r\nAbout=https://example.com/about/";
}

void LinkPage::createFieldEditors()
{
    QWidget* parent = getFieldEditorParent();
    siteNav = addField(std::make_unique<MyMultiLineTextFieldEditor>("siteNav", tr("Navigation") + ":", parent, 100, 150));
    // Lines in the tooltip are separated by CR LF, as they are in kExamples.
    siteNav->getTextControl()->setToolTip(QString::fromStdString(std::string("Examples:\r\n") + kExamples));
    siteLinks = addField(std::make_unique<MyMultiLineTextFieldEditor>("siteLinks", tr("Links") + ":", parent, 100, 150));
    siteLinks->getTextControl()->setToolTip(QString::fromStdString(std::string("Links, Examples:\r\n") + kExamples));
    initDefaults();
    listenToPreferenceStore();
}

void LinkPage::initDefaults()
{
    auto store = getPreferenceStore();
    auto* c = config::config();
    // With no store or no configuration the call sets nothing.
    if (!store || !c)
        return;
    store->setDefault("siteLinks", c->defaultLinks());
    store->setDefault("siteNav", c->defaultNav());
}

}  // namespace tarnwick::preference
