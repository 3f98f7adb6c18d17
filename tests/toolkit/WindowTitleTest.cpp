// Names the user typed show as typed in window titles and message boxes: "&" is no mnemonic
// there, and a "[*]" is not taken for the unsaved-changes mark.
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/WindowTitle.h"
#include "support/ui/UiTestEnv.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

using namespace platform::toolkit;

namespace {

// The title the window system is given for the window.
std::string shownTitle(QWidget& window)
{
    window.winId();
    return window.windowHandle()->title().toStdString();
}

}  // namespace

TEST(WindowTitle, ShowsTheTextAsItStands)
{
    tarnwick::test::ensureApp();
    for (const std::string text : {" Q&A", " Notes [*] & more", " [*][*]", " plain"}) {
        QWidget window;
        setWindowTitle(&window, text);
        EXPECT_EQ(shownTitle(window), text);
    }
}

TEST(WindowTitle, AMessageBoxShowsItsTitleAndTextAsTyped)
{
    tarnwick::test::ensureApp();
    const std::string title = "Delete Q&A [*]";
    const std::string message = "Are your sure you want to delete 'Q&A <b>x</b>'?";
    std::string shown;
    std::string text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = shownTitle(*box);
        for (auto* label : box->findChildren<QLabel*>())
            if (label->objectName() == "qt_msgbox_label")
                text = label->textFormat() == Qt::PlainText ? label->text().toStdString() : "(not plain)";
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(openMessageBox(nullptr, IconWarning | ButtonOk, title, message), ButtonOk);
    EXPECT_EQ(shown, title);
    EXPECT_EQ(text, message);
}
