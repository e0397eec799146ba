// The program's own tray menu as Qt draws it from the menu's lines: captions, the bold title, disabled entries
// and separators; where it opens; and which entry a choice reports, after the menu has gone.
#include "platform/qt/popup_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <optional>
#include <vector>

#include "core/tray/tray_menu.h"
#include "tests/qt/host_fixture.h"

namespace kelvarin::qt::testing {
namespace {

// Null when no popup is open or the popup is not a menu, which keeps a watch polling.
QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// An entry as the open menu shows it.
struct Seen {
    QString text;
    bool separator;
    bool enabled;
    bool bold;
    bool isDefault;
};

// The callback given to `popup` appends to `chosen`, so `chosen` is declared first and outlives
// it. `seen` and `geometry` describe the latest menu that Open() answered.
struct MenuFixture : ::testing::Test {
    std::vector<MenuEntryId> chosen;
    PopupMenu popup{[this](MenuEntryId id) { chosen.push_back(id); }};
    std::vector<MenuLine> lines = TrayMenuLines("Current Channel Mode: DTV");
    std::vector<Seen> seen;
    QRect geometry;

    // Opens the menu at the pointer, reads it as the user sees it and gives it the keys; what they chose.
    std::optional<MenuEntryId> Open(QPoint pointer, const std::vector<Qt::Key>& keys) {
        // A test may call Open() several times, so the results of the previous menu are dropped
        // first.
        chosen.clear();
        seen.clear();
        bool done = false;
        // popup.Open returns with the menu still up, so this watch does its work later, inside
        // RunUntil. Entries and geometry are read before the keys are sent, because a key may
        // close the menu.
        WhenOpened(OpenMenu, [this, keys, &done](QWidget* w) {
            auto* menu = static_cast<QMenu*>(w);
            geometry = menu->geometry();
            for (QAction* a : menu->actions()) {
                seen.push_back(
                    {a->text(), a->isSeparator(), a->isEnabled(), a->font().bold(), menu->defaultAction() == a});
            }
            for (const Qt::Key key : keys) QTest::keyClick(menu, key);
            EXPECT_TRUE(chosen.empty()) << "a choice is reported from the event loop, after the key's handling";
            done = true;
        });
        popup.Open(lines, pointer);
        EXPECT_TRUE(popup.IsOpen());
        EXPECT_TRUE(RunUntil([&done] { return done; }, 5.0));
        // The choice arrives only after the menu has gone, so closing is awaited first. The
        // further 50 ms let the queued report come in, and would also let in a wrong second one,
        // which the size check then catches.
        RunUntil([this] { return !popup.IsOpen(); }, 2.0);
        RunUntil([] { return false; }, 0.05);
        EXPECT_LE(chosen.size(), 1U);
        return chosen.empty() ? std::nullopt : std::optional<MenuEntryId>(chosen.front());
    }
};

TEST_F(MenuFixture, TheLinesAsDrawn) {
    Open({400, 300}, {Qt::Key_Escape});
    // Fatal on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(seen.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const MenuLine& line = lines[i];
        SCOPED_TRACE(line.caption);
        EXPECT_EQ(seen[i].separator, line.separator);
        if (!line.separator) {
            EXPECT_EQ(seen[i].text, QString::fromLatin1(line.caption));
        }
        EXPECT_EQ(seen[i].enabled, line.enabled);
        EXPECT_EQ(seen[i].bold, line.isTitle);
        EXPECT_EQ(seen[i].isDefault, line.isTitle);
    }
    // The loop compares the menu only with `lines`, so these fixed texts also pin what
    // TrayMenuLines put there. The title is the default entry and yet disabled: it stands out but
    // cannot be chosen.
    EXPECT_EQ(seen[0].text, "Kelvarin");
    EXPECT_TRUE(seen[0].isDefault);
    EXPECT_FALSE(seen[0].enabled);
    EXPECT_EQ(seen[10].text, "Current Channel Mode: DTV");
}

TEST_F(MenuFixture, AccessKeysChooseAndDisabledEntriesCannot) {
    struct Case {
        const char* name;
        std::vector<Qt::Key> keys;
        std::optional<MenuEntryId> chosen;
    };
    // A disabled entry's key leaves the menu open, so the case for 9 needs Escape to close it. In
    // the last case one Down passes over the disabled title and lands on TvOff.
    const Case cases[] = {
        {"3 is Volume Up", {Qt::Key_3}, MenuEntryId::VolumeUp},
        {"6 is Channel Up", {Qt::Key_6}, MenuEntryId::ChannelUp},
        {"E is Exit", {Qt::Key_E}, MenuEntryId::Exit},
        {"C is Change Channel Mode", {Qt::Key_C}, MenuEntryId::ChangeChannelMode},
        {"9 is disabled: nothing, then Escape", {Qt::Key_9, Qt::Key_Escape}, std::nullopt},
        {"Enter on the first enabled entry", {Qt::Key_Down, Qt::Key_Return}, MenuEntryId::TvOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Open({400, 300}, c.keys), c.chosen);
    }
}

TEST_F(MenuFixture, OpensCentredOnThePointer) {
    Open({400, 100}, {Qt::Key_Escape});
    EXPECT_EQ(geometry.top(), 100);
    // QRect::center() rounds down: a menu 200 wide with its left edge at 300 ends at 499, and its
    // centre is given as 399, hence the tolerance of 1.
    EXPECT_NEAR(geometry.center().x(), 400, 1);
}

TEST_F(MenuFixture, ASecondOpeningClosesTheFirstWithoutAChoice) {
    // Opened directly, without keys or a run of the event loop, so this menu is still up when the
    // second opens. The watch in Open() first polls after that and so finds the second menu, as
    // its top of 100 confirms.
    popup.Open(lines, {400, 300});
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_EQ(Open({200, 100}, {Qt::Key_3}), MenuEntryId::VolumeUp) << "the only choice is the second menu's";
    EXPECT_EQ(geometry.top(), 100);
}

TEST_F(MenuFixture, ChangedLinesAreDrawnAtTheNextOpening) {
    Open({400, 300}, {Qt::Key_Escape});
    lines = TrayMenuLines("Current Channel Mode: TV");
    Open({400, 300}, {Qt::Key_Escape});
    ASSERT_EQ(seen.size(), lines.size());
    EXPECT_EQ(seen[10].text, "Current Channel Mode: TV");
    // The new lines must still report the right entry, not just show the new caption.
    EXPECT_EQ(Open({400, 300}, {Qt::Key_C}), MenuEntryId::ChangeChannelMode);
}

TEST(PopupOrigin, CentredAndKeptOnTheScreen) {
    const QRect screen(0, 0, 1024, 768);
    const QSize menu(200, 300);
    struct Case {
        const char* name;
        QPoint pointer;
        QPoint origin;
    };
    // The x origin is the pointer's less half the width: 500 - 100 = 400. Below the pointer, 468 +
    // 300 = 768 just fits, while 755 + 300 = 1055 does not, so the menu goes up to 755 - 300 =
    // 455. At the right edge 1010 - 100 = 910 would end at 1110, so x becomes 1024 - 200 = 824; at
    // the left edge 20 - 100 = -80 becomes 0.
    const Case cases[] = {
        {"centred below the pointer", {500, 100}, {400, 100}},
        {"above the pointer when it does not fit below", {500, 755}, {400, 455}},
        {"exactly fits below", {500, 468}, {400, 468}},
        {"kept inside the right edge", {1010, 100}, {824, 100}},
        {"kept inside the left edge", {20, 100}, {0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PopupOrigin(c.pointer, menu, screen), c.origin);
    }
    // Taller than the room above and below the pointer: from the screen's top.
    EXPECT_EQ(PopupOrigin({500, 200}, {200, 700}, screen), QPoint(400, 0));
}

}  // namespace
}  // namespace kelvarin::qt::testing
