// The main window over a real database with a small content tree, the message boxes answered
// by a fake and the pointer position under the test's control.
//
// Tree below the root, in display order (newest first): Outer (category: Inner (category:
// Leaf)), Empty (category without children), Pages (category: About page), Blog (category:
// E, D, C, B, A entries), and the new site's default category with its default entry. The site
// locale has no interface dictionary, so every label is its key.
#pragma once

#include "platform/toolkit/TreeViewer.h"
#include "tarnwick/Tarnwick.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "support/ui/UiTestEnv.h"
#include "support/ui/RecordingBoxes.h"

#include <gtest/gtest.h>

#include <QPoint>

#include <memory>
#include <string>

namespace uitree_test {

using tarnwick::db::tree::NodePtr;

class UiTreeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The node of that title in the window's tree (among the loaded nodes first).
    NodePtr node(const std::string& title) const;
    platform::toolkit::TreeViewer& viewer() const { return *window_->treeViewer; }
    QWidget* viewport() const;
    // The node's item, its parents expanded so that it is shown.
    platform::toolkit::TreeItem* itemOf(const NodePtr& node) const;
    // Points in the viewport: the middle, the top edge and the bottom edge of the node's row;
    // a point of free space below every row.
    QPoint middleOf(const NodePtr& node) const;
    QPoint topOf(const NodePtr& node) const;
    QPoint bottomOf(const NodePtr& node) const;
    QPoint freeSpace() const;

    // The pointer moves to the viewport point, then the left button is clicked there.
    void pointAt(const QPoint& viewportPoint);
    void click(const QPoint& viewportPoint);
    void click(const NodePtr& node) { click(middleOf(node)); }
    // The pointer leaves the tree (over the tab folder), then the node is selected with the
    // keyboard.
    void selectByKeyboard(const NodePtr& node);

    // A column of the node's row in the database.
    std::string stored(const NodePtr& node, const std::string& column) const;
    // What the status line shows.
    std::string statusText() const;

    // Each test starts on an empty data folder of its own.
    tarnwick::test::TempDir home_{"uitree"};
    std::unique_ptr<tarnwick::MainWindow> window_;
    tarnwick::test::RecordingBoxes boxes_;
    QPoint pointer_;
};

}  // namespace uitree_test
