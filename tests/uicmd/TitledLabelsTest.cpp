// Titles show as the user typed them in the labels made from them: the Compile and Upload items
// of the menus name the node pressed with its "&" shown, its "@" naming no key, and the menus'
// own mnemonic untouched; the delete question carries the title unchanged.
#include "CommandTest.h"

#include "platform/toolkit/MessageBox.h"
#include "tarnwick/Actions.h"
#include "tarnwick/Utils.h"
#include "tarnwick/commands/NodeCommands.h"

#include <QAction>
#include <QKeySequence>

#include <string>
#include <vector>

using namespace uicmd_test;
using namespace tarnwick;

namespace {

class TitledLabels : public CommandTest {
protected:
    // A stored node of the kind whose title is then changed to `title` and saved.
    NodePtr titled(const NodePtr& parent, const std::string& kind, const std::string& basename,
                   const std::string& title)
    {
        NodePtr node = stored(parent, kind, basename);
        setRowTitle(node->record, title);
        node->dirty = true;
        EXPECT_TRUE(commands::save(node)) << title;
        return node;
    }
};

}  // namespace

TEST_F(TitledLabels, CompileAndUploadShowTheTitleAsTyped)
{
    NodePtr qa = titled(root, "category", "qa", "Q&A");
    NodePtr fish = titled(qa, "entry", "fish", "Fish && Chips @Home");
    NodePtr pages = titled(root, "category", "pages", "R & D");
    NodePtr about = titled(pages, "page", "about", "About R&D");
    struct Case {
        NodePtr node;
        std::string compile, upload;  // as the menu shows them
    };
    const std::vector<Case> cases = {
        {qa, "Compile Category: Q&A", "Upload Category: Q&A"},
        {fish, "Compile Entry: Fish && Chips @Home", "Upload Entry:Fish && Chips @Home"},
        {pages, "Compile Category: R & D", "Upload Category: R & D"},
        {about, "Compile Page: About R&D", "Upload Page:About R&D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compile);
        click(c.node);
        QAction* compile = compileHtmlAction().qAction();
        QAction* upload = uploadAction().qAction();
        EXPECT_EQ(compile->iconText().toStdString(), c.compile);
        EXPECT_EQ(upload->iconText().toStdString(), c.upload);
        EXPECT_EQ(QKeySequence::mnemonic(compile->text()), QKeySequence::mnemonic("&Compile"));
        EXPECT_EQ(QKeySequence::mnemonic(upload->text()), QKeySequence::mnemonic("&Upload"));
        EXPECT_TRUE(compile->shortcut().isEmpty());
        EXPECT_TRUE(upload->shortcut().isEmpty());
    }

    // The delete question's texts are not labels with mnemonics: the title stays as it is.
    boxes.answer = platform::toolkit::ButtonNo;
    click(about);
    deleteItemAction().run();
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].title, "Delete About R&D");
    EXPECT_EQ(boxes.requests[0].message, "Are your sure you want to delete 'About R&D'?");
}
