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

namespace kelvarin::qt::testing {
namespace {

struct WindowFixture : HostFixture, ::testing::Test {
    SettingsWindow& window = host.Window();

    template <typename W>
    W* Control(const char* name) {
        return window.findChild<W*>(QString::fromLatin1(name));
    }
    void ShowActive() {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST_F(WindowFixture, TitleSizeIconAndButtonsOfTheFrame) {
    EXPECT_EQ(window.windowTitle(), "Kelvarin Settings");
    EXPECT_EQ(window.size(), QSize(326, 285));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    // The program's picture, as tools/icon made it.
    const QImage picture =
        QImage(QString::fromLatin1(KELVARIN_ICON_PNG)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(picture.size(), QSize(32, 32));
    EXPECT_EQ(window.windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              picture);
}

TEST_F(WindowFixture, EveryControlAtItsPlaceWithItsCaptionAndTooltip) {
    struct Row {
        const char* name;
        const char* kind;
        QRect place;  // in the window's client area
        const char* caption;
        const char* tooltip;
    };
    const Row rows[] = {
        {"lblWelcome",
         "QLabel",
         {8, 8, 313, 57},
         "With Kelvarin, you can easily control your Sharp Smart TV (certain models only) via a tray icon in your "
         "Taskbar. To use it, you have to enter the IP address and TCP port number of your TV here.",
         ""},
        {"fraIP", "QGroupBox", {8, 72, 311, 81}, "", ""},
        {"lblFBA", "QLabel", {24, 96, 137, 17}, "Your TV's IP address:", ""},
        {"txtTVAddr", "QLineEdit", {176, 93, 129, 20}, "", "Enter the IP address of your Sharp Smart TV here."},
        {"lblTVPort", "QLabel", {24, 120, 137, 17}, "Your TV's TCP port:", ""},
        {"txtTVPort", "QLineEdit", {176, 117, 129, 20}, "", "Enter the TCP port number of your Sharp Smart TV here."},
        {"chkSave",
         "QCheckBox",
         {16, 160, 249, 24},
         "Save settings",
         "If this is checked, the connection settings are saved to an INI file."},
        {"cmdInit",
         "QPushButton",
         {56, 192, 161, 25},
         "&Apply and minimize to tray",
         "Applies the current IP settings and minimizes the program to the system tray."},
        {"cmdExit", "QPushButton", {224, 192, 89, 25}, "&Exit", "This quits Kelvarin."},
        {"cmdLogin",
         "QPushButton",
         {224, 252, 89, 25},
         "TV &login...",
         "Enter the login name and password your TV asks for."},
        {"lblCopy", "QLabel", {16, 228, 184, 15}, "(C) 2026 Kelvarin developers", ""},
        {"lblInfo", "QLabel", {214, 228, 98, 17}, "About Kelvarin...", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* w = Control<QWidget>(row.name);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->inherits(row.kind));
        EXPECT_EQ(QRect(w->mapTo(&window, QPoint(0, 0)), w->size()), row.place);
        EXPECT_EQ(w->toolTip(), QString::fromLatin1(row.tooltip));
        QString caption;
        if (auto* label = qobject_cast<QLabel*>(w)) caption = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) caption = button->text();
        if (auto* frame = qobject_cast<QGroupBox*>(w)) caption = frame->title();
        EXPECT_EQ(caption, QString::fromLatin1(row.caption));
    }
    // The frame holds the port's label and box; the address box lies over it but belongs to the window.
    EXPECT_EQ(Control<QWidget>("txtTVPort")->parentWidget(), Control<QWidget>("fraIP"));
    EXPECT_EQ(Control<QWidget>("lblTVPort")->parentWidget(), Control<QWidget>("fraIP"));
    EXPECT_EQ(Control<QWidget>("txtTVAddr")->parentWidget(), &window);
    EXPECT_EQ(Control<QWidget>("picTray"), nullptr);
    EXPECT_EQ(Control<QWidget>("picTrayNormal"), nullptr);
}

TEST_F(WindowFixture, FontsOfTheLabelsAndTheLookOfTheLink) {
    EXPECT_EQ(window.font().family(), "MS Sans Serif");
    EXPECT_DOUBLE_EQ(window.font().pointSizeF(), 8.25);
    EXPECT_TRUE(Control<QLabel>("lblWelcome")->font().bold());
    EXPECT_TRUE(Control<QLabel>("lblCopy")->font().bold());
    EXPECT_FALSE(Control<QLabel>("lblFBA")->font().bold());
    auto* link = Control<QLabel>("lblInfo");
    EXPECT_TRUE(link->font().underline());
    EXPECT_FALSE(link->font().bold());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 143));
    EXPECT_TRUE(link->alignment().testFlag(Qt::AlignRight));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Control<QLabel>("lblWelcome")->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(WindowFixture, TabGoesThroughTheFieldsAndButtonsInOrder) {
    ShowActive();
    EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>("txtTVAddr"));
    const std::vector<const char*> order = {"txtTVPort", "chkSave", "cmdInit", "cmdExit", "cmdLogin", "txtTVAddr"};
    for (const char* name : order) {
        SCOPED_TRACE(name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>(name));
    }
}

TEST_F(WindowFixture, TypingReachesTheCoreAsEightBitTextAndThePortTakesFiveCharacters) {
    ShowActive();
    TypeText(Control<QLineEdit>("txtTVAddr"), QString::fromUtf8("tv-\u00e9.lan"));
    EXPECT_EQ(form.txtTVAddr, "tv-\xe9.lan");
    TypeText(Control<QLineEdit>("txtTVPort"), "1000234");
    EXPECT_EQ(form.txtTVPort, "10002");
    EXPECT_EQ(Control<QLineEdit>("txtTVPort")->text(), "10002");
    QTest::mouseClick(Control<QCheckBox>("chkSave"), Qt::LeftButton, {}, QPoint(8, 12));
    EXPECT_FALSE(form.chkSave);
}

TEST_F(WindowFixture, LoadShowsTheFileInTheFieldsAndTheDefaultPort) {
    folder.Write("Kelvarin.ini", "[General]\r\nTVAddress=b\xe4r.lan\r\nTVPort=\r\n\r\n[State]\r\nChannelMode=TV\r\n");
    host.Load();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(Control<QLineEdit>("txtTVAddr")->text(), QString::fromUtf8("b\u00e4r.lan"));
    EXPECT_EQ(Control<QLineEdit>("txtTVPort")->text(), "10002");
    EXPECT_TRUE(Control<QCheckBox>("chkSave")->isChecked());
}

TEST_F(WindowFixture, EnterAppliesFromAFieldAndFromTheApplyButton) {
    for (const char* from : {"txtTVPort", "cmdInit"}) {
        SCOPED_TRACE(from);
        ShowActive();
        Control<QWidget>(from)->setFocus();
        QTest::keyClick(Control<QWidget>(from), Qt::Key_Return);
        EXPECT_FALSE(window.isVisible());  // gone to the tray
        EXPECT_TRUE(form.TrayIconShown());
        form.RestoreFromTray();
    }
    EXPECT_TRUE(Control<QPushButton>("cmdInit")->isDefault());
    EXPECT_FALSE(Control<QPushButton>("cmdExit")->isDefault());
}

TEST_F(WindowFixture, AltAAppliesLikeTheButton) {
    ShowActive();
    QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
    // An access key presses the button and lets it go a moment later, as a click would.
    EXPECT_TRUE(RunUntil([this] { return !window.isVisible(); }));
    EXPECT_TRUE(form.TrayIconShown());
}

}  // namespace
}  // namespace kelvarin::qt::testing
