// Strip Redundant Space and the commands that open folders, the log and pages with the desktop
// (the desktop's opener replaced by a script that records what it was given).
#include "CommandTest.h"

#include "tarnwick/Actions.h"
#include "tarnwick/Utils.h"
#include "tarnwick/commands/OtherCommands.h"
#include "tarnwick/compileHtml/Utils.h"
#include "tarnwick/config/Config.h"
#include "support/TestEnv.h"

#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;
using namespace uicmd_test;
using namespace tarnwick;

namespace {

class OtherCommands : public CommandTest {
protected:
    // Every target handed to the desktop's opener, in the order recorded.
    std::vector<std::string> opened(std::size_t expected)
    {
        std::vector<std::string> lines;
        (void)QTest::qWaitFor(
            [&] {
                lines.clear();
                if (!fs::exists(log_))
                    return false;
                std::istringstream in(test::readFile(log_));
                for (std::string line; std::getline(in, line);)
                    lines.push_back(line);
                return lines.size() >= expected;
            },
            20000);
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    void recordOpener()
    {
        fs::path script = dir_.path() / "opener.sh";
        test::writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$TARNWICK_OPEN_LOG\"\n");
        fs::permissions(script, fs::perms::owner_all);
        ::setenv("TARNWICK_OPENER", script.c_str(), 1);
        ::setenv("TARNWICK_OPEN_LOG", log_.c_str(), 1);
    }

    test::TempDir dir_{"opener"};
    fs::path log_ = dir_.path() / "opened.txt";
};

}  // namespace

TEST_F(OtherCommands, StripRedundantSpaceChangesTheSelectedNodeWithoutSavingIt)
{
    const std::string body = "a\n  b\r\n\tc\n\xE3\x80\x80" "d  e";
    NodePtr category = root->getChildren().at(0);
    NodePtr entry = stored(category, "entry", "indented", body);
    click(entry);
    entry->dirty = false;  // filling the editors may have marked it (inherited values)
    stripRedundantSpaceAction().run();
    EXPECT_EQ(window->bodyField->toPlainText().toStdString(), "a\nb\nc\nd  e");
    // The body editor's listener wrote it into the node, which waits for a save.
    EXPECT_EQ(rowBody(entry->record), "a\nb\nc\nd  e");
    EXPECT_TRUE(entry->dirty);
    EXPECT_EQ(entryValue(rowId(entry->record), "body"), body);

    // No node, or an empty body: the editor keeps its text.
    window->bodyField->setPlainText("kept");
    commands::stripRedundantSpace(nullptr);
    commands::stripRedundantSpace(category);
    EXPECT_EQ(window->bodyField->toPlainText().toStdString(), "kept");
}

TEST_F(OtherCommands, TheSourceTabShowsTheSelectedBodyAsHtml)
{
    NodePtr category = root->getChildren().at(0);
    NodePtr entry = stored(category, "entry", "source", "# Heading\n\n%not a header line");
    click(entry);
    window->tabFolder->setCurrentIndex(2);
    std::string html = window->sourceView->toPlainText().toStdString();
    EXPECT_NE(html.find("<h1"), std::string::npos) << html;
    EXPECT_NE(html.find("%not a header line"), std::string::npos) << html;

    // A node without a body leaves the view as it was.
    window->tabFolder->setCurrentIndex(0);
    click(category);
    window->tabFolder->setCurrentIndex(2);
    EXPECT_EQ(window->sourceView->toPlainText().toStdString(), html);
}

TEST_F(OtherCommands, FoldersAreCreatedBeforeTheyAreOpened)
{
    recordOpener();
    // A file where a folder should be: reported, nothing opened, no crash.
    test::writeFile(dir_.path() / "blocked", "x");
    commands::openCreatedFolder((dir_.path() / "blocked" / "images").string() + "/", "OpenImagesDirectoryAction");
    EXPECT_NE(window->getStatusLineManager()->getErrorMessage().find("blocked"), std::string::npos);

    // A new site has no images folder yet.
    std::string images = compileHtml::imagesFolder();
    ASSERT_FALSE(fs::exists(images));
    openImagesDirectoryAction().run();
    EXPECT_TRUE(fs::is_directory(images));
    // The style sheets of the root's template are deployed before their folder is opened.
    std::string css = compileHtml::cssFolder(*root);
    fs::remove_all(css);
    openCssDirectoryAction().run();
    EXPECT_TRUE(fs::exists(css + "styles.css"));
    viewLogAction().run();
    openDatabaseDirectoryAction().run();
    std::vector<std::string> expected = {images, css, config::logFilePath(), config::dataFolder()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(opened(expected.size()), expected);
}

TEST_F(OtherCommands, EachDialogActionOpensItsPage)
{
    struct Case {
        platform::toolkit::Action& action;
        const char* page;
    };
    const Case cases[] = {
        {optionsAction(), "GeneralPage"},       {siteManagerAction(), "SitesPage"},
        {authorManagerAction(), "AuthorsPage"}, {templateManagerAction(), "TemplatesPage"},
        {ftpServerAction(), "FtpPage"},         {aboutAction(), "About"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialogPageOf([&] { c.action.run(); }), c.page);
}

// A command that cannot open its file, folder or page says so on the status line, with the
// target and the reason, and in the log: the desktop's opener not installed, an opener that
// fails once started (it finds no application for the target), a target that is not there.
TEST_F(OtherCommands, WhatCannotBeOpenedIsNamedOnTheStatusLineAndInTheLog)
{
    const fs::path failing = dir_.path() / "failing-opener.sh";
    test::writeFile(failing, "#!/bin/sh\nexit 3\n");
    fs::permissions(failing, fs::perms::owner_all);
    const std::string missing = (dir_.path() / "no-opener").string();
    const fs::path gone = dir_.path() / "gone";
    const struct {
        const char* name;
        std::string opener;
        std::function<void()> command;
        std::string target;
        std::string reason;
    } cases[] = {
        {"View Log without an opener", missing, [] { viewLogAction().run(); }, config::logFilePath(),
         "the desktop's opener " + missing + " is not installed (Debian package xdg-utils)"},
        {"Help without an opener", missing, [] { homeAction().run(); }, config::config()->homePageAddress(),
         "the desktop's opener " + missing + " is not installed (Debian package xdg-utils)"},
        {"Text Formatting with an opener that finds no application", failing.string(),
         [] { markdownSyntaxAction().run(); }, config::config()->formattingHelpAddress(),
         "the desktop's opener found no application to open it with"},
        {"the data folder with an opener that finds no application", failing.string(),
         [] { openDatabaseDirectoryAction().run(); }, config::dataFolder(),
         "the desktop's opener found no application to open it with"},
        {"a file that is not there", failing.string(), [&] { config::openWithDesktop(gone.string()); },
         gone.string(), "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::setenv("TARNWICK_OPENER", c.opener.c_str(), 1);
        setStatus("before");
        c.command();
        const std::string told = c.target + " could not be opened: " + c.reason + ".";
        // An opener that started fails a moment later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->getStatusLineManager()->getErrorMessage() == told; }, 20000))
            << window->getStatusLineManager()->getShownText();
        EXPECT_NE(test::readFile(config::logFilePath()).find(told), std::string::npos);
    }
    ::unsetenv("TARNWICK_OPENER");
}
