// Shared set-up of the command tests: the configuration started on the test's own data folder
// with a site locale that has no dictionary (every text is its key), the real main window with
// its database, a root node, and the message boxes answered by a recorder.
#pragma once

#include "tarnwick/Tarnwick.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "support/ui/RecordingBoxes.h"

#include <gtest/gtest.h>

#include <QPoint>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace uicmd_test {

using tarnwick::db::tree::NodePtr;

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The status line's message split at its tabs.
    std::vector<std::string> statusFields() const;
    // Runs a statement on the database behind the program's back.
    void exec(const std::string& statement) const;
    // A scalar of the active site's entry table ("" when no row).
    std::string entryValue(const std::string& id, const std::string& column) const;
    // The pointer moves onto the node's row (its parents expanded) and the left button is
    // clicked there: the tree's selection road runs.
    void click(const NodePtr& node);
    // The pointer rests on free tree space below every row, and that is the last cursor
    // location.
    void pointAtFreeSpace();

    // Runs the action; when it opens the preference dialog, the dialog is cancelled at once.
    // The id of the page the dialog showed ("" when none opened).
    std::string dialogPageOf(const std::function<void()>& action);
    // A child of the kind ("category", "entry", "page") made by the create command's operation
    // below the parent, given title, basename and body, and stored through the Save command.
    NodePtr stored(const NodePtr& parent, const std::string& kind, const std::string& title,
                   const std::string& body = "Some text");

    tarnwick::test::RecordingBoxes boxes;
    // Where the pointer is, in display coordinates (tests cannot move the real one).
    QPoint pointer;
    std::unique_ptr<tarnwick::MainWindow> window;
    NodePtr root;
};

// True when the text is a local time as the status texts write it.
bool isTimeStamp(const std::string& text);

}  // namespace uicmd_test
