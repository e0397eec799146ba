// The message box and the input box, answered as a user would, and the channel-number prompt placed by the
// core near the pointer.
#include <gtest/gtest.h>

#include <QCursor>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "tests/qt/host_fixture.h"
#include "tests/qt/private_bus.h"

namespace kelvarin::qt::testing {
namespace {

template <typename Box>
QWidget* Modal() {
    return qobject_cast<Box*>(QApplication::activeModalWidget());
}

struct BoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Reads the next message box and presses its OK button.
void AnswerMessageBox(BoxSeen& seen) {
    WhenOpened(Modal<QMessageBox>, [&seen](QWidget* w) {
        auto* box = static_cast<QMessageBox*>(w);
        seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
        box->button(QMessageBox::Ok)->click();
    });
}

struct InputSeen {
    QString title;
    QString label;
    QPoint topLeft;
    QSize size;
};

// Reads the next input box, types `typed` and presses OK, or cancels it when `typed` is null.
void AnswerInputBox(InputSeen& seen, const char* typed) {
    WhenOpened(Modal<QInputDialog>, [&seen, typed](QWidget* w) {
        auto* box = static_cast<QInputDialog*>(w);
        seen = {box->windowTitle(), box->labelText(), box->pos(), box->size()};
        if (typed == nullptr) {
            box->reject();
            return;
        }
        TypeText(box->findChild<QLineEdit*>(), QString::fromLatin1(typed));
        box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
}

TEST(MessageBox, IconsTitleTextAndOnlyOk) {
    HostFixture f;
    struct Case {
        BoxIcon icon;
        QMessageBox::Icon shown;
    };
    for (const Case& c :
         {Case{BoxIcon::Information, QMessageBox::Information}, {BoxIcon::Warning, QMessageBox::Warning}}) {
        SCOPED_TRACE(static_cast<int>(c.shown));
        BoxSeen seen;
        AnswerMessageBox(seen);
        f.host.MessageBox("First line.\r\n\r\nK\xf6nig.", "Kelvarin Error", c.icon);
        EXPECT_EQ(seen.title, "Kelvarin Error");
        EXPECT_EQ(seen.text, QString::fromUtf8("First line.\n\nK\u00f6nig."));
        EXPECT_EQ(seen.icon, c.shown);
        EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    }
}

TEST(InputBox, PlacedInPixelsAndAnsweredOrCancelled) {
    HostFixture f;
    InputSeen seen;
    AnswerInputBox(seen, "12\xe9");
    EXPECT_EQ(f.host.InputBox("Prompt:", "Title", "", Point{100, 200}), "12\xe9");
    EXPECT_EQ(seen.title, "Title");
    EXPECT_EQ(seen.label, "Prompt:");
    EXPECT_EQ(seen.topLeft, QPoint(100, 200));
    EXPECT_EQ(seen.size.width(), 360) << "the layout's width at 96 dots per inch";
    AnswerInputBox(seen, nullptr);
    EXPECT_EQ(f.host.InputBox("Prompt:", "Title", "7", Point{100, 200}), "");
}

TEST(ChannelNumber, PromptNearThePointerThenTheWarningForABadEntry) {
    TestPanel panel;
    tvsim::SimulatedTv tv;
    HostFixture f;
    f.StartInTray(tv.Port());
    QCursor::setPos(600, 400);
    InputSeen input;
    AnswerInputBox(input, "ab");
    BoxSeen warning;
    AnswerMessageBox(warning);
    f.host.TrayEventArrived(MenuEntryChosen{MenuEntryId::ChannelNumber, MenuSource::TrayDrawn});
    ASSERT_TRUE(RunUntil([&warning] { return !warning.title.isEmpty(); }, 5.0));
    EXPECT_EQ(input.title, "Channel Number");
    EXPECT_EQ(input.label, "Please enter the desired Channel Number.");
    // 333 1/3 pixels left of the pointer and 120 above it, at 96 dots per inch, in whole pixels away from it.
    EXPECT_EQ(input.topLeft, QPoint(266, 280));
    EXPECT_EQ(warning.title, "Kelvarin Error");
    EXPECT_EQ(warning.text, "Invalid Channel Number for current Channel Mode.");
    EXPECT_EQ(warning.icon, QMessageBox::Warning);
    EXPECT_TRUE(tv.Received().empty());
}

}  // namespace
}  // namespace kelvarin::qt::testing
