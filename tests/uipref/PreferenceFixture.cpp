/*
 * Implements the shared fixture. SetUp starts the configuration and builds the window, its
 * preference tree and the root node; TearDown undoes this with the dialog first and the
 * configuration reset last. The database helpers run SQL through a db::Work cursor into RowMaps,
 * and scalar and exec are built on query. settingsOf loads a settings file into a sorted map so
 * that two files can be compared.
 */
#include "PreferenceFixture.h"

#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/extends/sites/SitesCellModifier.h"
#include "support/ui/UiTestEnv.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace uipref_test {

namespace cfg = tarnwick::config;

void PreferenceTest::SetUp()
{
    tarnwick::test::ensureApp();
    cfg::initialize();
    ASSERT_NE(cfg::config(), nullptr);
    window_ = std::make_unique<tarnwick::MainWindow>();
    window_->buildPreferenceManager();
    root_ = tarnwick::db::tree::makeRootNode();
}

void PreferenceTest::TearDown()
{
    // The dialog was built over the window's preference manager, so it is destroyed before the
    // window.
    dialog_.reset();
    tarnwick::extends::sites::setTreeRefresher(nullptr);
    tarnwick::extends::sites::setBusyOperationCanceller(nullptr);
    tarnwick::db::tree::setRootNode(nullptr);
    root_.reset();
    window_.reset();
    cfg::resetForTests();
}

tarnwick::preference::MainDialog& PreferenceTest::openDialog(const std::string& pageId)
{
    // Resetting first destroys the old dialog before the new one is built, so two dialogs never
    // exist at once.
    dialog_.reset();
    dialog_ = std::make_unique<tarnwick::preference::MainDialog>(nullptr, *window_->preferenceManager);
    // The store and the selected page are set before create() builds the controls.
    dialog_->setPreferenceStore(cfg::siteStore());
    dialog_->setSelectedNode(pageId);
    dialog_->create();
    dialog_->getShell()->show();
    return *dialog_;
}

void PreferenceTest::type(QLineEdit* field, const std::string& text)
{
    field->selectAll();
    // keyClicks with empty text would type nothing, so Backspace deletes the selected text
    // instead.
    if (text.empty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, QString::fromStdString(text));
}

platform::toolkit::Element PreferenceTest::rowWithId(platform::toolkit::TableViewer& viewer, const std::string& id)
{
    for (const platform::toolkit::Element& element : viewer.getElements())
        if (auto row = element.as<tarnwick::RowMap>(); row && tarnwick::getField(*row, "id") == id)
            return element;
    return {};
}

int PreferenceTest::columnOf(platform::toolkit::TableViewer& viewer, const std::string& key)
{
    const auto& keys = viewer.getColumnProperties();
    // A key that is not found gives the column count; with 4 columns and no match, the result is
    // 4.
    return static_cast<int>(std::find(keys.begin(), keys.end(), key) - keys.begin());
}

std::vector<tarnwick::RowMap> PreferenceTest::query(const std::string& sql)
{
    tarnwick::db::Work work;
    std::vector<tarnwick::RowMap> rows;
    // run() returns whether a first row exists, and next() advances the cursor until it returns
    // false.
    for (bool more = work.run(sql); more; more = work.cursor().next())
        rows.push_back(tarnwick::db::readRow(work.cursor()));
    return rows;
}

std::string PreferenceTest::scalar(const std::string& sql)
{
    auto rows = query(sql);
    // No rows, or a row with no columns, gives an empty string.
    if (rows.empty() || rows.front().empty())
        return {};
    // Takes the first entry of the first row's map, which is the queried value for one-column
    // queries.
    return rows.front().begin()->second;
}

void PreferenceTest::exec(const std::string& sql) { query(sql); }

std::string PreferenceTest::dataFolder() const { return cfg::dataFolder(); }

void PreferenceTest::stop()
{
    dialog_.reset();
    // The dialog goes before shutdown, which writes the stores; the fixture's tear-down follows.
    cfg::shutdown();
    PreferenceTest::TearDown();
}

std::pair<std::string, std::string> PreferenceTest::statusWhenOpened()
{
    std::string line, image;
    // A zero timer fires once run() enters the event loop; it reads the status line and closes the
    // shell, and closing ends run().
    QTimer::singleShot(0, [&] {
        auto* status = window_->getStatusLineManager();
        line = status->messageLabel()->text().toStdString();
        image = status->getErrorImage();
        window_->getShell()->close();
    });
    window_->run();
    return {line, image};
}

std::map<std::string, std::string> PreferenceTest::settingsOf(const std::string& file, bool newSite)
{
    cfg::PreferenceStore store(file);
    store.load();
    std::map<std::string, std::string> entries;
    for (const auto& key : store.keys())
        entries[key] = store.getString(key);
    if (newSite) {
        // Drops the keys a new site never inherits and sets the name New Site gives.
        for (const auto* keys : {&cfg::siteOwnKeys, &cfg::siteContentKeys})
            for (const auto& key : *keys)
                entries.erase(key);
        entries["siteName"] = "[default name]";
    }
    return entries;
}

}  // namespace uipref_test
