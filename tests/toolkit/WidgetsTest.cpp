/*
 * Checks small toolkit pieces one by one: message box requests going to a recording handler, a
 * preference node tree looked up by dotted path, the checks on a tab folder's selection gradient,
 * splitter weights, and event listeners filtered by type. The preference test also counts factory
 * calls to confirm that no page is built while the tree is assembled.
 */
#include "platform/toolkit/Listener.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/PreferenceManager.h"
#include "platform/toolkit/SashForm.h"
#include "platform/toolkit/TabFolder.h"
#include "support/ui/UiTestEnv.h"
#include "support/ui/RecordingBoxes.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform::toolkit;
using tarnwick::test::RecordingBoxes;

namespace {

// Turns nodes into their ids so whole traversal orders can be compared in one assertion.
std::vector<std::string> ids(const std::vector<std::shared_ptr<PreferenceNode>>& nodes)
{
    std::vector<std::string> result;
    for (const auto& n : nodes)
        result.push_back(n->getId());
    return result;
}

}  // namespace

TEST(MessageBox, RequestsReachTheHandlerAndABoxWithoutButtonsGetsOk)
{
    // While this object lives, message box requests go to it and it returns answer instead of
    // showing a box.
    RecordingBoxes boxes;
    boxes.answer = ButtonNo;
    EXPECT_EQ(openMessageBox(nullptr, IconWarning | ButtonYes | ButtonNo, "Delete a", "Are you sure"), ButtonNo);
    // No button was given, so ButtonOk is added to the style, as requests[1].style shows.
    openMessageBox(nullptr, IconError, "error", "failed");
    ASSERT_EQ(boxes.requests.size(), 2u);
    EXPECT_EQ(boxes.requests[0].title, "Delete a");
    EXPECT_EQ(boxes.requests[0].message, "Are you sure");
    EXPECT_EQ(boxes.requests[1].style, IconError | ButtonOk);
}

TEST(PreferenceManager, NodesByPathInPreOrderWithoutMakingPages)
{
    PreferenceManager manager;
    int made = 0;
    // Counts calls and returns a null page; the count must stay 0 because the tree never makes
    // pages.
    auto factory = [&] {
        ++made;
        return std::shared_ptr<PreferencePage>();
    };
    manager.addToRoot(std::make_shared<PreferenceNode>("General", "General", ImageDescriptor(), factory));
    manager.addToRoot(std::make_shared<PreferenceNode>("Html", "Insert HTML", ImageDescriptor(), nullptr));
    // addTo finds the parent by id; an unknown parent makes it return false and leaves the tree
    // unchanged.
    EXPECT_TRUE(manager.addTo("Html", std::make_shared<PreferenceNode>("HtmlHeadPage", "HTML head", ImageDescriptor(), nullptr)));
    EXPECT_FALSE(manager.addTo("Nowhere", std::make_shared<PreferenceNode>("X", "X", ImageDescriptor(), nullptr)));
    manager.addToRoot(std::make_shared<PreferenceNode>("About", "About", ImageDescriptor(), nullptr));

    EXPECT_EQ(ids(manager.getElements(PreferenceManager::Order::PreOrder)),
              (std::vector<std::string>{"General", "Html", "HtmlHeadPage", "About"}));
    // Post-order puts children before their parent, so HtmlHeadPage comes before Html.
    EXPECT_EQ(ids(manager.getElements(PreferenceManager::Order::PostOrder)),
              (std::vector<std::string>{"General", "HtmlHeadPage", "Html", "About"}));
    // find takes a dot-separated path from the root; a child's bare id or an empty path gives
    // nullptr.
    EXPECT_EQ(manager.find("Html.HtmlHeadPage")->getLabelText(), "HTML head");
    EXPECT_EQ(manager.find("HtmlHeadPage"), nullptr);
    EXPECT_EQ(manager.find(""), nullptr);
    EXPECT_EQ(made, 0) << "pages are made when first shown, not with the tree";
}

TEST(TabFolder, SelectionGradientChecksItsStops)
{
    tarnwick::test::ensureApp();
    TabFolder folder;
    folder.addTab(new QLabel("a"), "Edit");
    folder.setSelectionBackground({Qt::green, Qt::darkGreen, Qt::darkCyan, Qt::cyan}, {25, 45, 100});
    EXPECT_EQ(folder.getSelectionPercents(), (std::vector<int>{25, 45, 100}));
    EXPECT_THROW(folder.setSelectionBackground({Qt::green, Qt::cyan}, {50, 100}), std::invalid_argument);
    EXPECT_THROW(folder.setSelectionBackground({Qt::green, Qt::cyan, Qt::red}, {60, 40}), std::invalid_argument);
    // The rejected calls left the earlier four-colour gradient in place.
    EXPECT_EQ(folder.getSelectionColors().size(), 4u);
    folder.show();
    folder.repaint();  // paints the gradient without complaint
}

TEST(SashForm, WeightsShareTheLength)
{
    tarnwick::test::ensureApp();
    SashForm sash(Qt::Horizontal);
    new QLabel("tree", &sash);
    new QLabel("tabs", &sash);
    // There must be exactly one weight per child; three weights for two labels throws.
    EXPECT_THROW(sash.setWeights({1, 2, 3}), std::invalid_argument);
    sash.setWeights({2, 6});
    sash.resize(800 + sash.handleWidth(), 100);
    sash.show();
    auto sizes = sash.sizes();
    EXPECT_NEAR(sizes[0] * 3.0, sizes[1], 6.0);
}

TEST(Listener, RunsOnTheEventTypeOnly)
{
    tarnwick::test::ensureApp();
    QLabel label("x");
    int shows = 0;
    // The listener runs only for Show; the resize and hide events do not count, so the two shows
    // give 2.
    addListener(&label, QEvent::Show, [&](QEvent&) { ++shows; });
    label.show();
    label.resize(50, 50);
    label.hide();
    label.show();
    EXPECT_EQ(shows, 2);
}
