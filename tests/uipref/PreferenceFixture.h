// Shared set-up of the preference-dialog tests: a started configuration on the test's empty
// data home, the main window object (not opened: it owns the database, the list models and
// the output hooks) with its preference tree, a root node, a recorder of the message boxes,
// and helpers to open the dialog at a page (shown, not modal), type into fields and query the
// database.
#pragma once

#include "platform/toolkit/PreferencePage.h"
#include "platform/toolkit/TableViewer.h"
#include "tarnwick/Tarnwick.h"
#include "tarnwick/db/Sql.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/preference/MainDialog.h"
#include "support/ui/RecordingBoxes.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace uipref_test {

class PreferenceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new dialog over the window's tree and the current site store, showing the page of this
    // node id (empty: the first); replaces an earlier one.
    tarnwick::preference::MainDialog& openDialog(const std::string& pageId = {});
    // The page shown, as the given class (null when it is another).
    template <class Page>
    Page* page()
    {
        return dialog_ ? dynamic_cast<Page*>(dialog_->getCurrentPage()) : nullptr;
    }
    // Replaces the field's text as typing does.
    static void type(QLineEdit* field, const std::string& text);
    // The row map that the table shows with this id (null when none), and a column's index.
    static platform::toolkit::Element rowWithId(platform::toolkit::TableViewer& viewer, const std::string& id);
    static int columnOf(platform::toolkit::TableViewer& viewer, const std::string& key);
    // The rows of a query on the database.
    std::vector<tarnwick::RowMap> query(const std::string& sql);
    std::string scalar(const std::string& sql);
    void exec(const std::string& sql);
    std::string dataFolder() const;
    // For cases that look at what a start finds: the set-up's start, and the program's end (the
    // stores written at shut-down) before the set-up's tear-down.
    void start() { PreferenceTest::SetUp(); }
    void stop();
    // Opens the window as the program does and closes it from its event loop: the status line's
    // text as shown then, and its error image.
    std::pair<std::string, std::string> statusWhenOpened();
    // The entries of a settings file; with `newSite`, without the keys a new site never
    // inherits and with the name "New Site" gives (what a new site's file made from this one
    // holds).
    static std::map<std::string, std::string> settingsOf(const std::string& file, bool newSite = false);

    std::unique_ptr<tarnwick::MainWindow> window_;
    std::unique_ptr<tarnwick::preference::MainDialog> dialog_;
    tarnwick::db::tree::NodePtr root_;
    tarnwick::test::RecordingBoxes boxes_;
};

}  // namespace uipref_test
