// The remote window on Qt, opened as the tray menu's "&0 - Visual Remote" opens it: a push button for each of
// the table's, with its caption, tooltip and accessible name, in the table's Tab order; clicks and keys that
// reach the simulated TV (the arrows and Enter too, which Qt's buttons would take for themselves); Keep on top;
// Escape and the close button hiding it where the core asked, its place and choice kept.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "core/settings/remote_file.h"
#include "tests/qt/host_fixture.h"
#include "tests/qt/private_bus.h"

namespace kelvarin::qt::testing {
namespace {

using enum RemoteButtonId;

// Drives the remote's window through the host and checks both of its ends: what the widgets show,
// and the commands a simulated TV has received. Setup opens the window by the tray event and
// empties the TV's log of the opening questions, so that each test starts from an idle program. A
// test then clicks or presses a key and calls Sent, which waits, compares and empties the log
// again, so a list of expected commands covers just the last step. The mapping of Qt's keys is
// also tested by itself, with no window or TV.
struct RemoteFixture : HostFixture, ::testing::Test {
    // Base classes are built before members, so the host exists before the panel and the TV, and
    // outlives both.
    TestPanel panel{true};
    tvsim::SimulatedTv tv;

    void SetUp() override {
        StartInTray(tv.Port());
        host.TrayEventArrived(MenuEntryChosen{MenuEntryId::VisualRemote, MenuSource::TrayDrawn});
        // A fatal failure here keeps the test's body from running, so the tests need not check the
        // pointer themselves.
        ASSERT_NE(host.Remote(), nullptr);
        ASSERT_TRUE(host.Remote()->isVisible());
        ASSERT_TRUE(TvReceives(tv, 3)) << "the status line's questions";
        ASSERT_TRUE(RunUntil([this] { return !app.Busy(); }));
        // Left in the log, the three questions would come before the commands of a test's first
        // step, and its comparison would fail.
        tv.ClearReceived();
    }
    // Dereferences without a check; SetUp has made sure that the window exists.
    RemoteWindow& Remote() { return *host.Remote(); }
    // Waits for the commands and for the exchange to end, so that the next one starts afresh.
    bool Sent(const std::vector<std::string>& commands) {
        // The wait for the idle program starts only when enough commands have come. Only their
        // number counts here; their words and order are compared below, even after a timeout, so
        // that a failure shows what did arrive.
        const bool received = TvReceives(tv, commands.size()) && RunUntil([this] { return !app.Busy(); });
        EXPECT_EQ(tv.Received(), commands);
        tv.ClearReceived();
        return received;
    }
};

TEST_F(RemoteFixture, EachButtonOfTheTableWithItsWordsInItsTabOrder) {
    EXPECT_EQ(Remote().windowTitle(), "Kelvarin Remote");
    const std::vector<RemoteButtonView> views = RemoteButtonViews();
    // Each button is checked against the one before it, so the first has no check of its own, and
    // the last must lead on to the check box.
    QWidget* previous = nullptr;
    for (const RemoteButtonView& view : views) {
        SCOPED_TRACE(view.caption);
        QPushButton* button = Remote().Button(view.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text().toStdString(), view.caption);
        EXPECT_EQ(button->toolTip().toStdString(), view.tooltip);
        EXPECT_EQ(button->accessibleName().toStdString(), view.accessibleName);
        EXPECT_FALSE(button->autoDefault()) << "Enter is the remote's OK, not a click on the focused button";
        if (previous != nullptr) {
            EXPECT_EQ(previous->nextInFocusChain(), button) << "Tab goes in the table's order";
        }
        previous = button;
    }
    EXPECT_EQ(previous->nextInFocusChain(), Remote().OnTopBox());
    EXPECT_EQ(Remote().OnTopBox()->text(), "Keep on top");
    // These are the TV's answers to the questions asked while SetUp opened the window.
    EXPECT_EQ(Remote().StatusLine()->text(), "Power: on; Volume: 20; Input: unknown");
}

TEST_F(RemoteFixture, ClicksAndKeysReachTheTv) {
    QTest::mouseClick(Remote().Button(VolumeUp), Qt::LeftButton);
    // A step asks for the volume and then sets it 5 higher: 20 becomes 25. Commands are filled up
    // with spaces to eight characters.
    EXPECT_TRUE(Sent({"VOLM????", "VOLM025 "}));
    EXPECT_EQ(Remote().StatusLine()->text(), "Power: on; Volume: 25; Input: unknown");
    QTest::mouseClick(Remote().Button(InputHdmi2), Qt::LeftButton);
    // Choosing an input is a single command, and the status line follows without a new question to
    // the TV.
    EXPECT_TRUE(Sent({"IAVD2   "}));
    EXPECT_EQ(Remote().StatusLine()->text(), "Power: on; Volume: 25; Input: HDMI 2");

    // Wherever the focus is: on a button, on the check box.
    struct Key {
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> sent;
    };
    // The order of the rows matters: the volume goes on from the clicks above, 25 to 30 with plus
    // and back to 25 with minus, and the row that switches the power off comes last.
    const Key keys[] = {
        {Remote().Button(Menu), Qt::Key_Up, Qt::NoModifier, {"RCKY40  "}},
        {Remote().Button(Menu), Qt::Key_Return, Qt::NoModifier, {"RCKY44  "}},
        {Remote().Button(Mute), Qt::Key_Enter, Qt::KeypadModifier, {"RCKY44  "}},
        {Remote().OnTopBox(), Qt::Key_Backspace, Qt::NoModifier, {"RCKY45  "}},
        {Remote().Button(PowerOn), Qt::Key_M, Qt::NoModifier, {"MUTE0   "}},
        {Remote().Button(PowerOn), Qt::Key_PageDown, Qt::NoModifier, {"CHDW    "}},
        {Remote().Button(PowerOn), Qt::Key_Plus, Qt::ShiftModifier, {"VOLM????", "VOLM030 "}},
        {Remote().Button(PowerOn), Qt::Key_Minus, Qt::KeypadModifier, {"VOLM????", "VOLM025 "}},
        {Remote().Button(PowerOn), Qt::Key_P, Qt::ShiftModifier, {"POWR0   "}},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
        k.focus->setFocus();
        QTest::keyClick(k.focus, k.key, k.modifiers);
        EXPECT_TRUE(Sent(k.sent));
    }
    // The last row sent POWR0, so the power is put back on before the digits are tried.
    tv.SetPower(true);
    // The first digit alone must send nothing: 4 and then 2 give the one command DCCH42. The
    // focused button is another digit's, so it is the key that counts.
    QTest::keyClick(Remote().Button(Digit1), Qt::Key_4);
    QTest::keyClick(Remote().Button(Digit1), Qt::Key_2);
    EXPECT_TRUE(Sent({"DCCH42  "})) << "two digits are a whole number in the TV mode";
}

TEST_F(RemoteFixture, KeepOnTopAndTheCloseKeepTheirPlace) {
    // On the box itself, at the left: the line is as wide as the window, its text is not.
    QTest::mouseClick(Remote().OnTopBox(), Qt::LeftButton, {}, QPoint(8, Remote().OnTopBox()->height() / 2));
    EXPECT_TRUE(Remote().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a window whose flags change, so it has to be shown again after the click.
    EXPECT_TRUE(RunUntil([this] { return Remote().isVisible(); })) << "the new flags did not hide it for good";
    Remote().move(300, 200);
    QTest::keyClick(Remote().Button(Ok), Qt::Key_Escape);
    EXPECT_FALSE(Remote().isVisible());
    EXPECT_TRUE(app.TrayIconShown() || host.Window().isVisible()) << "the program did not end";
    // Read straight after Escape, with no wait: the file must be written by the time the window is
    // hidden.
    const std::string file = folder.Read(kRemoteFileName);
    EXPECT_NE(file.find("Left=300\r\nTop=200\r\nOnTop=1\r\n"), std::string::npos) << file;

    host.TrayEventArrived(MenuEntryChosen{MenuEntryId::VisualRemote, MenuSource::TrayDrawn});
    ASSERT_TRUE(Remote().isVisible());
    EXPECT_EQ(Remote().pos(), QPoint(300, 200));
    Remote().close();  // the title bar's close button
    // Waits for the window to go, where the hiding by Escape was checked at once.
    EXPECT_TRUE(RunUntil([this] { return !Remote().isVisible(); }));
}

TEST(RemoteKeyFromQt, TheKeysOfTheRemoteAndTheOnesLeftToQt) {
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        // Empty for a key that is left to Qt.
        std::optional<RemoteKeyPress> expected;
    };
    // Shift is part of the press for P, but not for a digit or plus, where it may only be needed
    // to type the character.
    const Case cases[] = {
        {"Up", Qt::Key_Up, Qt::NoModifier, RemoteKeyPress{RemoteKey::Up}},
        {"Enter on the keypad", Qt::Key_Enter, Qt::KeypadModifier, RemoteKeyPress{RemoteKey::Enter}},
        {"9 on the keypad", Qt::Key_9, Qt::KeypadModifier, RemoteKeyPress{RemoteKey::Digit9}},
        {"a digit typed with Shift", Qt::Key_3, Qt::ShiftModifier, RemoteKeyPress{RemoteKey::Digit3}},
        {"+ typed with Shift", Qt::Key_Plus, Qt::ShiftModifier, RemoteKeyPress{RemoteKey::Plus}},
        {"Home", Qt::Key_Home, Qt::NoModifier, RemoteKeyPress{RemoteKey::Home}},
        {"Shift+P", Qt::Key_P, Qt::ShiftModifier, RemoteKeyPress{RemoteKey::P, true}},
        {"T", Qt::Key_T, Qt::NoModifier, RemoteKeyPress{RemoteKey::T}},
        {"Ctrl+M is Qt's", Qt::Key_M, Qt::ControlModifier, std::nullopt},
        {"Alt+4 is Qt's", Qt::Key_4, Qt::AltModifier, std::nullopt},
        {"Tab is Qt's", Qt::Key_Tab, Qt::NoModifier, std::nullopt},
        {"Space presses the focused button", Qt::Key_Space, Qt::NoModifier, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RemoteKeyPress> press = RemoteKeyFromQt(c.key, c.modifiers, false);
        // Fatal, because the lines below read both optionals: past this point either both hold a
        // press or both are empty.
        ASSERT_EQ(press.has_value(), c.expected.has_value());
        if (!press) continue;
        EXPECT_EQ(press->key, c.expected->key);
        EXPECT_EQ(press->shift, c.expected->shift);
    }
    // The third argument, false for the whole table, comes back as the press's repeat.
    EXPECT_TRUE(RemoteKeyFromQt(Qt::Key_Plus, Qt::NoModifier, true)->repeat);
}

}  // namespace
}  // namespace kelvarin::qt::testing
