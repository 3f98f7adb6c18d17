/*
 * Builds the General page and checks the about-page id and the sticky-post id list against the
 * entry table. These checks run both when the store changes and before Apply. After the editors
 * are made, initDefaults sets store defaults from the configuration, and initialize repeats this
 * and fills blank name, URL and folder fields with those defaults. propertyChange reports a
 * refused id and puts the stored value back through putBack, whose resetting_ flag stops that
 * change from being checked again. The most recently built page is reachable through current().
 */
#include "tarnwick/preference/GeneralPage.h"

#include "corvel/text/Blank.h"
#include "tarnwick/Utils.h"
#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/preference/Lookup.h"

#include <algorithm>
#include <charconv>

namespace tarnwick::preference {

using namespace platform::toolkit;

namespace {

// Set by every constructor and cleared only by that same page's destructor, so destroying an older
// page leaves a newer one registered.
GeneralPage* g_current = nullptr;

// Each pair is the label shown and the value stored; for example, "Wide-Thin" stores "layout-wt".
const ComboFieldEditor::Entries kPageLayouts = {
    {"Wide-Medium", "layout-wm"},    {"Medium-Wide", "layout-mw"}, {"Wide-Thin-Thin", "layout-wtt"},
    {"Thin-Wide-Thin", "layout-twt"}, {"Wide-Thin", "layout-wt"},   {"Thin-Wide", "layout-tw"},
};

// The id as a number; none when it is no number the database could hold.
std::optional<long long> idNumber(const std::string& text)
{
    long long value = 0;
    // from_chars must consume the whole text, so "12a" gives none. A number too large for long
    // long reports out of range and also gives none.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool isEntryId(long long id) { return exists(db::entryTable(), "id", id); }

// The first part of the id list (white space already removed) that names no entry: empty,
// "0", no number, or the id of no row; none when every part names one.
std::optional<std::string> firstInvalidStickyId(const std::string& ids)
{
    std::size_t start = 0;
    // Walks the comma-separated parts. When find returns npos, the loop still takes that last part
    // and then ends. For "3,,7" the middle part is "", which fails isNumber and is returned.
    for (std::size_t end = 0; end != std::string::npos; start = end + 1) {
        end = ids.find(',', start);
        std::string part = ids.substr(start, end == std::string::npos ? std::string::npos : end - start);
        auto number = isNumber(part) ? idNumber(part) : std::nullopt;
        if (part == "0" || !number || !isEntryId(*number))
            return part;
    }
    return std::nullopt;
}

}  // namespace

bool exists(const std::string& table, const std::string& column, long long value)
{
    return rowExists(table, column, db::longValue(value));
}

bool isNumber(const std::string& text)
{
    // Digits only, with no sign, so "-5" and "" both give false.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

GeneralPage::GeneralPage() { g_current = this; }

GeneralPage::~GeneralPage()
{
    if (g_current == this)
        g_current = nullptr;
}

GeneralPage* GeneralPage::current() { return g_current; }

void GeneralPage::createFieldEditors()
{
    QWidget* parent = getFieldEditorParent();
    siteName = addField(std::make_unique<StringFieldEditor>("siteName", tr("Site Name") + ":", parent));
    siteKeywords = addField(std::make_unique<StringFieldEditor>("siteKeywords", tr("Site Keywords") + ":", parent));
    siteDescription =
        addField(std::make_unique<StringFieldEditor>("siteDescription", tr("Site Description") + ":", parent));
    siteDescription->getTextControl()->setToolTip(QString::fromStdString(tr("Site Description Tip")));
    siteUrl = addField(std::make_unique<StringFieldEditor>("siteUrl", tr("http URL") + ":", parent));
    siteUrl->getTextControl()->setToolTip(QString::fromStdString(unescapeLineEnds(tr("http URL Tip"))));
    outputDirectory =
        addField(std::make_unique<DirectoryFieldEditor>("outputDirectory", tr("HTML Directory") + ":", parent));
    outputDirectory->getTextControl()->setToolTip(QString::fromStdString(tr("HTML Directory Tip")));
    ComboFieldEditor::Entries locales;
    if (auto* c = config::config())
        locales = c->localeChoices();
    siteLocale = addField(std::make_unique<ComboFieldEditor>("siteLocale", tr("Default Locale") + ":", locales, parent));
    pageLayout =
        addField(std::make_unique<ComboFieldEditor>("pageLayout", tr("Page Layout") + ":", kPageLayouts, parent));
    aboutId = addField(std::make_unique<IntegerFieldEditor>("aboutId", tr("About Page ID") + ":", parent, 5));
    aboutId->setValidRange(0, 99999);
    stickyId = addField(std::make_unique<StringFieldEditor>("stickyId", tr("Sticky Posts ID") + ":", parent));
    stickyId->getTextControl()->setToolTip(QStringLiteral("Separated Posts ID numbers by ,"));
    initDefaults();
    listenToPreferenceStore();
}

void GeneralPage::initDefaults()
{
    auto store = getPreferenceStore();
    auto* c = config::config();
    if (!store || !c)
        return;
    store->setDefault("siteName", c->productName());
    store->setDefault("siteUrl", c->homePageAddress());
    store->setDefault("outputDirectory", config::defaultOutputFolder());
}

void GeneralPage::initialize()
{
    // A store handed over at a site switch has none of the defaults set when the page was made.
    initDefaults();
    MyFieldEditorPreferencePage::initialize();
    auto store = getPreferenceStore();
    if (!store)
        return;
    // Only fields still blank after loading take the store's default; a value the store holds
    // stays. The cast gives the braced list one element type.
    for (StringFieldEditor* field : {siteName, siteUrl, static_cast<StringFieldEditor*>(outputDirectory)})
        if (field && StringFieldEditor::trimmed(field->getStringValue()).empty())
            field->setStringValue(store->getDefaultString(field->getPreferenceName()));
}

void GeneralPage::propertyChange(const PropertyChangeEvent& event)
{
    MyFieldEditorPreferencePage::propertyChange(event);
    // Changes made by putBack arrive here too and must not be checked again.
    if (resetting_)
        return;
    if (event.property == "aboutId")
        aboutIdChanged(event.newValue);
    else if (event.property == "stickyId")
        stickyIdChanged(event.newValue);
    else if (event.property == "outputDirectory")
        outputDirectoryChanged(event.newValue);
}

void GeneralPage::putBack(const char* key, const char* value)
{
    auto store = getPreferenceStore();
    if (!store)
        return;
    // The flag is on only for the setValue call, and the destructor lowers it even if setValue
    // throws, so later user changes are checked again.
    struct Flag {
        bool& on;
        explicit Flag(bool& f) : on(f) { on = true; }
        ~Flag() { on = false; }
    } flag(resetting_);
    store->setValue(key, value);
}

void GeneralPage::aboutIdChanged(const std::string& value)
{
    auto number = IntegerFieldEditor::parseInteger(value);
    std::string text = number ? std::to_string(*number) : value;
    // A value that does not parse is shown as typed, and a parsed one in its std::to_string form.
    // Zero, or an id with no entry row, is refused and the stored id is set back to "0".
    if (!number || *number == 0 || !isEntryId(*number)) {
        setPageErrorMessage(tr("error incorrect about page id"), text);
        putBack("aboutId", "0");
        return;
    }
    if (auto root = db::tree::rootNode()) {
        // The cached about node is cleared before getAboutNode so that the root looks it up again
        // for the new id.
        root->aboutNode.reset();
        root->getAboutNode();
    }
}

void GeneralPage::stickyIdChanged(const std::string& value)
{
    // Blanks are dropped first, so "4, 9" is checked as "4,9".
    std::string text = corvel::text::withoutBlanks(value);
    auto root = db::tree::rootNode();
    // An empty list turns sticky posts off: the root's sticky nodes are cleared and nothing is
    // looked up.
    if (text.empty()) {
        if (root)
            root->stickyNodes.clear();
        setStatus("sticky id changed to", text);
        setStatus("set rootNode stickyNodes to 0");
        return;
    }
    // The status line tells of a change only once it stands; a refused list is the page's error.
    if (auto part = firstInvalidStickyId(text)) {
        setPageErrorMessage(tr("error incorrect sticky posts id"), *part);
        putBack("stickyId", "");
        if (root)
            root->stickyNodes.clear();
        return;
    }
    setStatus("sticky id changed to", text);
    if (root) {
        root->stickyNodes.clear();
        root->getStickyNodes();
    }
}

// Checks the fields' current text, and only where it differs from what the store holds, so an
// unchanged value never blocks Apply. An about id that is empty or "0" passes.
std::string GeneralPage::idsError() const
{
    auto store = getPreferenceStore();
    if (!store || !aboutId || !stickyId)
        return {};
    std::string about = StringFieldEditor::trimmed(aboutId->getStringValue());
    if (about != store->getString("aboutId") && !about.empty() && about != "0") {
        auto number = isNumber(about) ? idNumber(about) : std::nullopt;
        if (!number || !isEntryId(*number))
            return tr("error incorrect about page id") + " " + about;
    }
    std::string sticky = stickyId->getStringValue();
    if (sticky == store->getString("stickyId"))
        return {};
    sticky = corvel::text::withoutBlanks(sticky);
    if (sticky.empty())
        return {};
    if (auto part = firstInvalidStickyId(sticky))
        return tr("error incorrect sticky posts id") + " " + *part;
    return {};
}

void GeneralPage::performApply()
{
    // As OK does: a refused id stores nothing, so the value the store held stays.
    if (std::string error = idsError(); !error.empty()) {
        setErrorMessage(error);
        return;
    }
    MyFieldEditorPreferencePage::performApply();
}

void GeneralPage::outputDirectoryChanged(const std::string& value)
{
    std::string folder = StringFieldEditor::trimmed(value);
    // A blank value stays as it is; otherwise a slash is added, so "out/site" is stored as
    // "out/site/". The store change this causes comes back here and stops, because the value now
    // ends in '/'.
    if (folder.empty() || folder.back() == '/')
        return;
    if (auto store = getPreferenceStore())
        store->setValue("outputDirectory", folder + "/");
}

}  // namespace tarnwick::preference
