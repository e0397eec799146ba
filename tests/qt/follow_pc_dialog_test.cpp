// The dialog "With this PC..." as the user meets it: its controls where the core's table puts them, each text
// fitting its control, the options shown and handed back on OK (none on Cancel or Escape), what cannot count
// greyed, the access keys, and the TV's answer to the learn button choosing its input while the dialog is open.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <optional>
#include <string>

#include "core/follow/follow_pc_dialog_layout.h"
#include "tests/qt/host_fixture.h"
#include "tests/qt/screenshots.h"
#include "tests/support/follow_pc_choices.h"

namespace kelvarin::qt::testing {
namespace {

// Finds a control anywhere below the dialog by its object name; null when no child has both that
// name and the type W. Callers that use the result at once rely on the name being in the dialog.
template <typename W = QWidget>
W* In(QWidget* dialog, const char* name) {
    return dialog->findChild<W*>(QString::fromLatin1(name));
}

// The ASSERTs end this helper, not the test that called it. The click lands 8 pixels from the left
// edge at half height because a check box or radio button takes clicks on its mark and text alone:
// the middle of a wide one with a short caption would miss.
void Click(QWidget* dialog, const char* name) {
    auto* button = In<QAbstractButton>(dialog, name);
    ASSERT_NE(button, nullptr) << name;
    // A click on a greyed control would change nothing, so this names the control instead of
    // leaving a puzzling result later.
    ASSERT_TRUE(button->isEnabled()) << name;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// The field must be enabled first, which ticking "offWhenIdle" does.
void TypeMinutes(QWidget* dialog, const char* minutes) {
    auto* field = In<QSpinBox>(dialog, "idleMinutes");
    ASSERT_TRUE(field->isEnabled());
    field->setFocus();
    // Typing then replaces the old value; with 15 shown, "45" would otherwise be added to its
    // digits.
    field->selectAll();
    QTest::keyClicks(field, QString::fromLatin1(minutes));
}

// The drop-down list's last line is the PC's input, its first the TV's own.
void ChooseInput(QWidget* dialog, Qt::Key key) { QTest::keyClick(In<QComboBox>(dialog, "pcInput"), key); }

struct FollowPcFixture : HostFixture, ::testing::Test {
    // Opens the dialog with `options`; `answer` acts in it and must close it.
    std::optional<FollowPcOptions> Open(const FollowPcOptions& options, const std::function<void(QWidget*)>& answer) {
        // The watch has to be set before the dialog opens: FollowPcDialog returns once the dialog
        // has closed, and until then the watch's timer runs in the dialog's event loop.
        WhenOpened([this] { return static_cast<QWidget*>(host.FollowPc()); }, answer);
        return host.FollowPcDialog(options);
    }
};

TEST_F(FollowPcFixture, TheOptionsGoInAndComeBackAsTheUserLeftThem) {
    struct Case {
        const char* name;
        FollowPcOptions shown;
        std::function<void(QWidget*)> act;
        std::optional<FollowPcOptions> result;
    };
    // The fields not set here keep their defaults, so the comparison also catches a choice that
    // changed without being touched.
    FollowPcOptions idleOnly;
    idleOnly.offWhenIdle = true;
    idleOnly.idleMinutes = 120;
    const Case cases[] = {
        {"every choice made, then OK",
         {},
         [](QWidget* d) {
             // The order of these steps matters, since Click and TypeMinutes refuse a greyed
             // control: "offWhenIdle" comes before the minutes, the input before
             // "onlyWhenShowingPc", and that box before "cannotTellOff".
             for (const char* box : {"offAtSleep", "offAtShutdown", "offAtLock", "offWhenIdle"}) Click(d, box);
             TypeMinutes(d, "45");
             Click(d, "onAtWake");
             Click(d, "onAtUnlock");
             ChooseInput(d, Qt::Key_End);
             Click(d, "onlyWhenShowingPc");
             Click(d, "cannotTellOff");
             Click(d, "ok");
         },
         kelvarin::testing::EveryChoiceMade()},
        {"shown as chosen before, and OK changes nothing", kelvarin::testing::AllChosen(),
         [](QWidget* d) { Click(d, "ok"); }, kelvarin::testing::AllChosen()},
        {"some cleared, then OK", kelvarin::testing::AllChosen(),
         [](QWidget* d) {
             // The boxes start ticked here, so a click clears them; on the radio button
             // "cannotTellLeave" a click picks it.
             Click(d, "offAtSleep");
             Click(d, "onAtUnlock");
             Click(d, "cannotTellLeave");
             Click(d, "ok");
         },
         kelvarin::testing::SomeCleared()},
        {"Enter in the minutes' field is OK",
         {},
         [](QWidget* d) {
             Click(d, "offWhenIdle");
             TypeMinutes(d, "120");
             // The key goes to the field, not the dialog, so one press must both take the typed
             // 120 and close with OK.
             QTest::keyClick(In(d, "idleMinutes"), Qt::Key_Return);
         },
         idleOnly},
        {"ticked, then Cancel", kelvarin::testing::AllChosen(),
         [](QWidget* d) {
             // Something is changed before Cancel, so that the case shows the change being
             // dropped.
             Click(d, "offAtSleep");
             ChooseInput(d, Qt::Key_Home);
             Click(d, "cancel");
         },
         std::nullopt},
        {"ticked, then Escape",
         {},
         [](QWidget* d) {
             Click(d, "onAtWake");
             QTest::keyClick(d, Qt::Key_Escape);
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<FollowPcOptions> result = Open(c.shown, c.act);
        EXPECT_EQ(result.has_value(), c.result.has_value());
        if (result && c.result) {
            EXPECT_TRUE(*result == *c.result);
        }
        // The next case's watch looks for the dialog through this same pointer, so a stale one
        // could be taken for the new dialog.
        EXPECT_EQ(host.FollowPc(), nullptr) << "gone once closed";
    }
}

TEST_F(FollowPcFixture, EveryControlAtItsPlaceAndItsTextFits) {
    const FollowPcDialogLayout& layout = FollowPcDialogTable();
    Open(kelvarin::testing::AllChosen(), [&layout](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), "With this PC...");
        EXPECT_EQ(d->size(), QSize(layout.clientWidth, layout.clientHeight));
        EXPECT_TRUE(d->isModal());
        for (const FollowPcControlLayout& c : layout.controls) {
            SCOPED_TRACE(c.name);
            QWidget* w = In(d, c.name);
            ASSERT_NE(w, nullptr);
            // A control may sit inside another widget, so its corner is mapped to the dialog's
            // coordinates before it is compared with the table's.
            EXPECT_EQ(QRect(w->mapTo(d, QPoint(0, 0)), w->size()), QRect(c.x, c.y, c.width, c.height));
            EXPECT_EQ(w->toolTip(), QString::fromLatin1(c.tooltip));
            if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                EXPECT_EQ(button->text(), c.caption);
            }
            if (auto* group = qobject_cast<QGroupBox*>(w)) {
                EXPECT_EQ(group->title(), c.caption);
                // The 16 pixels are room beside the title: one 100 pixels wide needs a box of at
                // least 116.
                EXPECT_LE(group->fontMetrics().horizontalAdvance(group->title()) + 16, w->width());
                continue;
            }
            auto* label = qobject_cast<QLabel*>(w);
            // A label that wraps may use several lines, so the width its hint asks for says
            // nothing about whether it fits.
            if (label != nullptr && label->wordWrap()) continue;
            // What the control needs to show all of its text, in the font it is drawn in.
            EXPECT_LE(w->sizeHint().width(), w->width());
            EXPECT_LE(w->sizeHint().height(), w->height() + 2);
        }
        // Each line of the list fits, not only the one shown.
        auto* inputs = In<QComboBox>(d, "pcInput");
        for (int line = 0; line < inputs->count(); ++line) {
            // The 40 pixels leave room for the list's frame and arrow beside the text.
            EXPECT_LE(inputs->fontMetrics().horizontalAdvance(inputs->itemText(line)) + 40, inputs->width())
                << inputs->itemText(line).toStdString();
        }
        KeepScreenshot(d, "follow_pc_dialog.png");
        Click(d, "cancel");
    });
}

TEST_F(FollowPcFixture, WhatCannotCountIsGreyedUntilItDoes) {
    Open({}, [](QWidget* d) {
        const auto enabled = [d](const char* name) { return In(d, name)->isEnabled(); };
        EXPECT_FALSE(enabled("idleMinutes"));
        EXPECT_FALSE(enabled("idleMinutesUnit"));
        EXPECT_EQ(In<QSpinBox>(d, "idleMinutes")->value(), 15) << "the minutes offered first";
        Click(d, "offWhenIdle");
        EXPECT_TRUE(enabled("idleMinutes"));
        EXPECT_FALSE(enabled("onlyWhenShowingPc")) << "no input chosen";
        EXPECT_EQ(In<QComboBox>(d, "pcInput")->currentText(), "(keep the TV's input)");
        ChooseInput(d, Qt::Key_End);
        EXPECT_EQ(In<QComboBox>(d, "pcInput")->currentText(), "PC");
        EXPECT_TRUE(enabled("onlyWhenShowingPc"));
        // An input alone is not enough: this choice also waits for "onlyWhenShowingPc" to be
        // ticked.
        EXPECT_FALSE(enabled("cannotTellOff"));
        Click(d, "onlyWhenShowingPc");
        for (const char* name : {"cannotTellLabel", "cannotTellOff", "cannotTellLeave"}) EXPECT_TRUE(enabled(name));
        EXPECT_TRUE(In<QRadioButton>(d, "cannotTellLeave")->isChecked()) << "left on unless chosen";
        // The box is not clicked again, so all three must turn grey from the loss of the input
        // alone.
        ChooseInput(d, Qt::Key_Home);
        for (const char* name : {"onlyWhenShowingPc", "cannotTellOff", "cannotTellLeave"}) EXPECT_FALSE(enabled(name));
        Click(d, "cancel");
    });
}

TEST_F(FollowPcFixture, AccessKeysTickTheBoxesAndReachTheList) {
    const std::optional<FollowPcOptions> result = Open({}, [](QWidget* d) {
        // Access keys and the application's focus widget work through the active window, so the
        // dialog is made active first.
        QApplication::setActiveWindow(d);
        QTest::keyClick(d, Qt::Key_S, Qt::AltModifier);
        QTest::keyClick(d, Qt::Key_W, Qt::AltModifier);
        // An access key presses a button with a short animation, and the tick comes when that
        // ends; hence the wait.
        EXPECT_TRUE(RunUntil([d] { return In<QCheckBox>(d, "onAtWake")->isChecked(); }));
        QTest::keyClick(d, Qt::Key_H, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), In(d, "pcInput"));
        // One step down from the first line, index 0, gives the 1 expected below.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        Click(d, "ok");
    });
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->offAtSleep);
    EXPECT_TRUE(result->onAtWake);
    EXPECT_EQ(result->pcInput, 1) << "HDMI 1, the line below the TV's own";
}

TEST_F(FollowPcFixture, TheLearnedInputIsChosenAndItsLineShown) {
    const std::optional<FollowPcOptions> result = Open({}, [this](QWidget* d) {
        host.FollowPcInputLearned(5, "The TV shows Component.");
        EXPECT_EQ(In<QComboBox>(d, "pcInput")->currentText(), "Component");
        EXPECT_EQ(In<QLabel>(d, "learnStatus")->text(), "The TV shows Component.");
        // An input set by the TV's answer must free this box just as one picked by hand does.
        EXPECT_TRUE(In(d, "onlyWhenShowingPc")->isEnabled());
        // A TV that cannot tell leaves the choice as it was.
        host.FollowPcInputLearned(kNoInput, "The TV cannot tell which input it shows.");
        EXPECT_EQ(In<QComboBox>(d, "pcInput")->currentText(), "Component");
        EXPECT_EQ(In<QLabel>(d, "learnStatus")->text(), "The TV cannot tell which input it shows.");
        Click(d, "ok");
    });
    ASSERT_TRUE(result);
    // Still 5 after the second answer: kNoInput changed the status line but not the choice handed
    // back.
    EXPECT_EQ(result->pcInput, 5);
    host.FollowPcInputLearned(2, "after the dialog closed");  // nothing is open to show it
}

}  // namespace
}  // namespace kelvarin::qt::testing
