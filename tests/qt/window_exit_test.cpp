// Ending the program from the settings window. The host ends the process, so each case runs in a child.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include "tests/qt/host_fixture.h"

namespace kelvarin::qt::testing {
namespace {

// Starts the program from a known settings file, closes its window in different ways and compares
// the file afterwards. EXPECT_EXIT runs each ending in a child process, so the parent's window
// stays as it was, and the file on disk is what carries the result back. The About test ends
// nothing and runs in the parent.
const std::string kLoaded = "[General]\r\nTVAddress=192.168.1.20\r\nTVPort=\r\n\r\n[State]\r\nChannelMode=TV\r\n";

struct ExitFixture : HostFixture, ::testing::Test {
    ExitFixture() {
        // Written before Start, which loads it into the window's fields.
        folder.Write("Kelvarin.ini", kLoaded);
        host.Start();
        host.Window().show();
        // Key presses go to the focused widget, and there is one only in an active window.
        QApplication::setActiveWindow(&host.Window());
    }
    void Type(const char* field, const QString& text) { TypeText(host.Window().findChild<QWidget*>(field), text); }
};

TEST_F(ExitFixture, EscapeAndAltEExitAndSaveWhatWasTyped) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& c : {Case{"Escape", Qt::Key_Escape, Qt::NoModifier}, Case{"Alt+E", Qt::Key_E, Qt::AltModifier}}) {
        SCOPED_TRACE(c.name);
        // The child of the case before has saved over the file, so it is put back.
        folder.Write("Kelvarin.ini", kLoaded);
        EXPECT_EXIT(
            {
                Type("address", "0");
                QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
                RunUntil([] { return false; }, 5.0);
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(folder.Read("Kelvarin.ini"),
                  "[General]\r\nTVAddress=192.168.1.200\r\nTVPort=10002\r\n\r\n[State]\r\nChannelMode=TV\r\n");
    }
}

TEST_F(ExitFixture, TheCloseButtonEndsWithoutSaving) {
    EXPECT_EXIT(
        {
            Type("port", "7");
            host.Window().close();
            RunUntil([] { return false; }, 5.0);
        },
        ::testing::ExitedWithCode(0), "");
    // Unchanged to the byte: neither the typed 7 nor a port for the empty field is written.
    EXPECT_EQ(folder.Read("Kelvarin.ini"), kLoaded);
}

TEST_F(ExitFixture, TheAboutLinkShowsTheAboutBoxAndLeavesTheWindow) {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Set up before the click, which returns only after the box is closed; the checks below
    // therefore need no wait.
    WhenOpened([] { return QApplication::activeModalWidget(); },
               [&](QWidget* w) {
                   auto* box = qobject_cast<QMessageBox*>(w);
                   ASSERT_NE(box, nullptr);
                   title = box->windowTitle();
                   text = box->text();
                   icon = box->icon();
                   EXPECT_EQ(box->buttons().size(), 1);
                   EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
                   box->button(QMessageBox::Ok)->click();
               });
    QTest::mouseClick(host.Window().findChild<QWidget*>("about"), Qt::LeftButton);
    EXPECT_EQ(title, "About Kelvarin");
    EXPECT_TRUE(text.startsWith("Kelvarin 1.0.0\n\n"));
    // Line breaks in the text are plain newlines.
    EXPECT_FALSE(text.contains('\r'));
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_TRUE(host.Window().isVisible());
}

}  // namespace
}  // namespace kelvarin::qt::testing
