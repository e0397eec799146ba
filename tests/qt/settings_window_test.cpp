// The settings window as the user meets it: its controls where the layout puts them, their captions, fonts,
// tooltips and focus order, the keys, and what typing and clicking hand to the core.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "tests/qt/host_fixture.h"
#include "tests/qt/private_bus.h"

namespace kelvarin::qt::testing {
namespace {

// Checks the settings window from the outside: tests find its controls by object name, send them
// real mouse and key events, and read the result from the widgets, from the core or from the tray.
// The window belongs to the host that the base fixture builds, and is not shown until a test shows
// it, starts the host or restores it from the tray. Tests that depend on the keyboard focus call
// ShowActive first. Applying hides the window, so tests that apply repeatedly restore it between
// passes.
struct WindowFixture : HostFixture, ::testing::Test {
    TestPanel panel;  // the tray "Apply" sends the window to
    // Bound when the members are built, which is after the base class, so the host is already
    // there.
    SettingsWindow& window = host.Window();

    template <typename W>
    W* Control(const char* name) {
        // Searches at any depth, so it also finds the controls inside the frame. The result is
        // null when no child has both this name and this type.
        return window.findChild<W*>(QString::fromLatin1(name));
    }
    void ShowActive() {
        window.show();
        // Qt gives the keyboard focus to a widget of the active window, so without this there
        // would be no focus widget to send keys to.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST_F(WindowFixture, TitleSizeIconAndButtonsOfTheFrame) {
    EXPECT_EQ(window.windowTitle(), "Kelvarin Settings");
    EXPECT_EQ(window.size(), QSize(326, 349));
    // An equal minimum and maximum mean that the user cannot resize the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    // The program's picture, as tools/icon made it.
    const QImage picture =
        QImage(QString::fromLatin1(KELVARIN_ICON_PNG)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Also stops the test when the picture could not be loaded, since an empty image has the size
    // 0 by 0.
    ASSERT_EQ(picture.size(), QSize(32, 32));
    // Both images are brought to one format first, because QImage counts images of different
    // formats as unequal.
    EXPECT_EQ(window.windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              picture);
}

TEST_F(WindowFixture, EveryControlAtItsPlaceWithItsCaptionAndTooltip) {
    struct Row {
        const char* name;
        // The Qt class that the control must be or derive from, as inherits checks it.
        const char* kind;
        QRect place;  // in the window's client area
        const char* caption;
        const char* tooltip;
    };
    const Row rows[] = {
        {"welcome",
         "QLabel",
         {8, 8, 313, 57},
         "With Kelvarin, you can easily control your Sharp Smart TV (certain models only) via a tray icon in your "
         "Taskbar. To use it, you have to enter the IP address and TCP port number of your TV here.",
         ""},
        {"addressFrame", "QGroupBox", {8, 72, 311, 81}, "", ""},
        {"addressLabel", "QLabel", {24, 96, 137, 17}, "Your TV's IP address:", ""},
        {"address", "QLineEdit", {176, 93, 129, 20}, "", "Enter the IP address of your Sharp Smart TV here."},
        {"portLabel", "QLabel", {24, 120, 137, 17}, "Your TV's TCP port:", ""},
        {"port", "QLineEdit", {176, 117, 129, 20}, "", "Enter the TCP port number of your Sharp Smart TV here."},
        {"saveSettings",
         "QCheckBox",
         {16, 160, 249, 24},
         "Save settings",
         "If this is checked, the connection settings are saved to an INI file."},
        {"apply",
         "QPushButton",
         {56, 192, 161, 25},
         "&Apply and minimize to tray",
         "Applies the current IP settings and minimizes the program to the system tray."},
        {"exit", "QPushButton", {224, 192, 89, 25}, "&Exit", "This quits Kelvarin."},
        {"login",
         "QPushButton",
         {224, 252, 89, 25},
         "TV &login...",
         "Enter the login name and password your TV asks for."},
        {"copyright", "QLabel", {16, 228, 184, 15}, "(C) 2026 Kelvarin developers", ""},
        {"about", "QLabel", {214, 228, 98, 17}, "About Kelvarin...", ""},
        {"startAtSignIn",
         "QCheckBox",
         {16, 252, 193, 24},
         "Start Kelvarin when I sign in",
         "If this is checked, Kelvarin starts in the tray each time you sign in."},
        {"findTv",
         "QPushButton",
         {224, 284, 89, 25},
         "&Find TV...",
         "Looks for your TV on the network and fills in its address."},
        {"followPc",
         "QPushButton",
         {192, 316, 121, 25},
         "With this &PC...",
         "Chooses when the TV turns off and on with this PC."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Looked up as a plain QWidget, so that one line serves controls of every kind in the
        // table.
        auto* w = Control<QWidget>(row.name);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->inherits(row.kind));
        // Mapped to the window, because a control's own position counts from its parent. The
        // port's box at (176, 117) lies in the frame at (8, 72), so its position there is (168,
        // 45).
        EXPECT_EQ(QRect(w->mapTo(&window, QPoint(0, 0)), w->size()), row.place);
        EXPECT_EQ(w->toolTip(), QString::fromLatin1(row.tooltip));
        // Stays empty for a line edit, which none of the three casts matches; the rows of the two
        // fields expect an empty caption.
        QString caption;
        if (auto* label = qobject_cast<QLabel*>(w)) caption = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) caption = button->text();
        if (auto* frame = qobject_cast<QGroupBox*>(w)) caption = frame->title();
        EXPECT_EQ(caption, QString::fromLatin1(row.caption));
    }
    // The frame holds the port's label and box; the address box lies over it but belongs to the window.
    EXPECT_EQ(Control<QWidget>("port")->parentWidget(), Control<QWidget>("addressFrame"));
    EXPECT_EQ(Control<QWidget>("portLabel")->parentWidget(), Control<QWidget>("addressFrame"));
    EXPECT_EQ(Control<QWidget>("address")->parentWidget(), &window);
}

TEST_F(WindowFixture, FontsOfTheLabelsAndTheLookOfTheLink) {
    EXPECT_EQ(window.font().family(), "MS Sans Serif");
    // Read as a fraction, since the size is not a whole number of points.
    EXPECT_DOUBLE_EQ(window.font().pointSizeF(), 8.25);
    EXPECT_TRUE(Control<QLabel>("welcome")->font().bold());
    EXPECT_TRUE(Control<QLabel>("copyright")->font().bold());
    // The bold type is set on single labels and not on the window, or this label would inherit it.
    EXPECT_FALSE(Control<QLabel>("addressLabel")->font().bold());
    auto* link = Control<QLabel>("about");
    EXPECT_TRUE(link->font().underline());
    EXPECT_FALSE(link->font().bold());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 143));
    EXPECT_TRUE(link->alignment().testFlag(Qt::AlignRight));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    // The hand is the link's own; an ordinary label keeps the arrow.
    EXPECT_EQ(Control<QLabel>("welcome")->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(WindowFixture, TabGoesThroughTheFieldsAndButtonsInOrder) {
    ShowActive();
    EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>("address"));
    // Starts after the address, which has the focus first, and ends with it, so the nine steps
    // also prove that the order closes into a ring.
    const std::vector<const char*> order = {"port",  "saveSettings", "apply",    "exit",   "startAtSignIn",
                                            "login", "findTv",       "followPc", "address"};
    for (const char* name : order) {
        SCOPED_TRACE(name);
        // The key goes to whichever widget has the focus now, so each step goes on from where the
        // last one ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>(name));
    }
}

TEST_F(WindowFixture, TypingReachesTheCoreAsEightBitTextAndThePortTakesFiveCharacters) {
    ShowActive();
    TypeText(Control<QLineEdit>("address"), QString::fromUtf8("tv-\u00e9.lan"));
    // The letter is two bytes in UTF-8 but reaches the core as the single byte E9.
    EXPECT_EQ(app.Address(), "tv-\xe9.lan");
    TypeText(Control<QLineEdit>("port"), "1000234");
    // Of the seven characters typed the first five stay, and the core has the same text as the
    // box.
    EXPECT_EQ(app.Port(), "10002");
    EXPECT_EQ(Control<QLineEdit>("port")->text(), "10002");
    // Clicks at the left of the box, halfway down its height of 24. One click turns saving off, so
    // the box was checked before.
    QTest::mouseClick(Control<QCheckBox>("saveSettings"), Qt::LeftButton, {}, QPoint(8, 12));
    EXPECT_FALSE(app.SaveSettings());
}

TEST_F(WindowFixture, LoadShowsTheFileInTheFieldsAndTheDefaultPort) {
    // Written before the start, which is when the host reads it. The address holds one byte, E4,
    // for its umlaut, and the port is present but empty, which gives the default 10002.
    folder.Write("Kelvarin.ini", "[General]\r\nTVAddress=b\xe4r.lan\r\nTVPort=\r\n\r\n[State]\r\nChannelMode=TV\r\n");
    host.Start();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(Control<QLineEdit>("address")->text(), QString::fromUtf8("b\u00e4r.lan"));
    EXPECT_EQ(Control<QLineEdit>("port")->text(), "10002");
    EXPECT_TRUE(Control<QCheckBox>("saveSettings")->isChecked());
}

TEST_F(WindowFixture, EnterAppliesFromAFieldAndFromTheApplyButton) {
    for (const char* from : {"port", "apply"}) {
        SCOPED_TRACE(from);
        ShowActive();
        // Enter must apply both from a field, where it goes to the default button, and from the
        // button itself.
        Control<QWidget>(from)->setFocus();
        QTest::keyClick(Control<QWidget>(from), Qt::Key_Return);
        EXPECT_FALSE(window.isVisible());  // gone to the tray
        EXPECT_TRUE(app.TrayIconShown());
        // Brings the window back, so that the next pass has one to apply from.
        host.TrayEventArrived(RestoreRequested{});
    }
    EXPECT_TRUE(Control<QPushButton>("apply")->isDefault());
    EXPECT_FALSE(Control<QPushButton>("exit")->isDefault());
}

// A start that goes straight to the tray makes no window of the window system for the settings window; brought
// back from the tray it comes as a window that was never minimized would, with the settings in its fields, and
// after it has been in the tray once more, the same again.
TEST_F(WindowFixture, MadeOnlyWhenFirstShownAndRestoredWithItsSettings) {
    // No TV listens for this test; the port is only a value to find again in the field.
    StartInTray(10002);
    ASSERT_TRUE(app.TrayIconShown());
    // Qt has no window handle for a widget until its native window is made.
    EXPECT_EQ(window.windowHandle(), nullptr) << "a window made at the start";
    // The first pass makes the window; the second shows that a window which has already been in
    // the tray comes back alike.
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        host.TrayEventArrived(RestoreRequested{});
        ASSERT_TRUE(window.isVisible());
        EXPECT_NE(window.windowHandle(), nullptr);
        EXPECT_FALSE(window.isMinimized());
        EXPECT_EQ(host.GetWindowState(), WindowState::Normal);
        EXPECT_EQ(Control<QLineEdit>("address")->text(), "127.0.0.1");
        EXPECT_EQ(Control<QLineEdit>("port")->text(), "10002");
        EXPECT_TRUE(Control<QCheckBox>("saveSettings")->isChecked());
        // Sends the window to the tray again, from where the next pass restores it.
        QTest::mouseClick(Control<QPushButton>("apply"), Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(app.TrayIconShown());
    }
}

TEST_F(WindowFixture, AltAAppliesLikeTheButton) {
    ShowActive();
    // Sent to the window and not to the button: it is the "&A" in the button's caption that has to
    // catch it.
    QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
    // An access key presses the button and lets it go a moment later, as a click would.
    EXPECT_TRUE(RunUntil([this] { return !window.isVisible(); }));
    EXPECT_TRUE(app.TrayIconShown());
}

}  // namespace
}  // namespace kelvarin::qt::testing
