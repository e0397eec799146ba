// The tray menu as Qt draws it from the core's items: captions, the bold default title, disabled entries and
// separators; where it opens; and which index a choice gives back.
#include "platform/qt/popup_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QTest>
#include <vector>

#include "core/tray/tray_menu.h"
#include "tests/qt/host_fixture.h"

namespace kelvarin::qt::testing {
namespace {

QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

int IndexOf(const char* name) {
    int i = 0;
    for (const MenuEntry& e : TrayMenuEntries()) {
        if (std::string(e.name) == name) return i;
        ++i;
    }
    return -1;
}

// An entry as the open menu shows it.
struct Seen {
    QString text;
    bool separator;
    bool enabled;
    bool bold;
    bool isDefault;
};

struct MenuFixture : HostFixture, ::testing::Test {
    // The tray menu the core pops up, as the user sees it, and what the given keys choose in it.
    std::vector<Seen> seen;
    QRect geometry;
    int Open(QPoint pointer, const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>& keys) {
        QCursor::setPos(pointer);
        WhenOpened(OpenMenu, [this, keys](QWidget* w) {
            auto* menu = static_cast<QMenu*>(w);
            geometry = menu->geometry();
            for (QAction* a : menu->actions()) {
                seen.push_back(
                    {a->text(), a->isSeparator(), a->isEnabled(), a->font().bold(), menu->defaultAction() == a});
            }
            for (const auto& [key, modifiers] : keys) QTest::keyClick(menu, key, modifiers);
        });
        return host.PopupMenu(TrayItems(), TPM_RIGHTBUTTON | TPM_CENTERALIGN);
    }
    // The same, opened by the core itself.
    void OpenFromCore(QPoint pointer) {
        QCursor::setPos(pointer);
        WhenOpened(OpenMenu, [this](QWidget* w) {
            auto* menu = static_cast<QMenu*>(w);
            for (QAction* a : menu->actions()) {
                seen.push_back(
                    {a->text(), a->isSeparator(), a->isEnabled(), a->font().bold(), menu->defaultAction() == a});
            }
            menu->close();
        });
        form.ShowTrayMenu();
    }
    static std::vector<PopupItem> TrayItems() {
        std::vector<PopupItem> items;
        for (const MenuEntry& e : TrayMenuEntries()) {
            const bool separator = std::string(e.caption) == "-";
            items.push_back({separator ? "" : e.caption, separator, e.enabled, e.isDefault});
        }
        return items;
    }
};

TEST_F(MenuFixture, TheCoresMenuAsDrawn) {
    form.mnuChanMode = "Current Channel Mode: DTV";
    OpenFromCore({400, 300});
    const std::span<const MenuEntry> entries = TrayMenuEntries();
    ASSERT_EQ(seen.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const MenuEntry& e = entries[i];
        SCOPED_TRACE(e.name);
        const bool separator = std::string(e.caption) == "-";
        EXPECT_EQ(seen[i].separator, separator);
        if (!separator && std::string(e.name) != "mnuChanMode") {
            EXPECT_EQ(seen[i].text, QString::fromLatin1(e.caption));
        }
        EXPECT_EQ(seen[i].enabled, e.enabled);
        EXPECT_EQ(seen[i].bold, e.isDefault);
        EXPECT_EQ(seen[i].isDefault, e.isDefault);
    }
    EXPECT_EQ(seen[0].text, "Kelvarin");
    EXPECT_TRUE(seen[0].isDefault);
    EXPECT_FALSE(seen[0].enabled);
    EXPECT_EQ(seen[static_cast<std::size_t>(IndexOf("mnuChanMode"))].text, "Current Channel Mode: DTV");
}

TEST_F(MenuFixture, AccessKeysChooseAndDisabledEntriesCannot) {
    struct Case {
        const char* name;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        int chosen;
    };
    const Case cases[] = {
        {"3 is Volume Up", {{Qt::Key_3, Qt::NoModifier}}, IndexOf("mnuVolUp")},
        {"6 is Channel Up", {{Qt::Key_6, Qt::NoModifier}}, IndexOf("mnuChanUp")},
        {"E is Exit", {{Qt::Key_E, Qt::NoModifier}}, IndexOf("mnuExit")},
        {"C is Change Channel Mode", {{Qt::Key_C, Qt::NoModifier}}, IndexOf("mnuChChanMode")},
        {"9 is disabled: nothing, then Escape", {{Qt::Key_9, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier}}, -1},
        {"Enter on the first enabled entry",
         {{Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}},
         IndexOf("mnuTVOff")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        EXPECT_EQ(Open({400, 300}, c.keys), c.chosen);
    }
}

TEST_F(MenuFixture, OpensCentredOnThePointer) {
    Open({400, 100}, {{Qt::Key_Escape, Qt::NoModifier}});
    EXPECT_EQ(geometry.top(), 100);
    EXPECT_NEAR(geometry.center().x(), 400, 1);
}

TEST(PopupOrigin, AlignmentAndScreenEdges) {
    const QRect screen(0, 0, 1024, 768);
    const QSize menu(200, 300);
    struct Case {
        const char* name;
        QPoint pointer;
        uint32_t flags;
        QPoint origin;
    };
    const Case cases[] = {
        {"centred below the pointer", {500, 100}, TPM_RIGHTBUTTON | TPM_CENTERALIGN, {400, 100}},
        {"left edge at the pointer", {500, 100}, TPM_RIGHTBUTTON, {500, 100}},
        {"right edge at the pointer", {500, 100}, 8, {300, 100}},
        {"above the pointer when it does not fit below", {500, 755}, TPM_CENTERALIGN, {400, 455}},
        {"exactly fits below", {500, 468}, TPM_CENTERALIGN, {400, 468}},
        {"kept inside the right edge", {1010, 100}, TPM_CENTERALIGN, {824, 100}},
        {"kept inside the left edge", {20, 100}, TPM_CENTERALIGN, {0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PopupOrigin(c.pointer, menu, screen, c.flags), c.origin);
    }
    // Taller than the room above and below the pointer: from the screen's top.
    EXPECT_EQ(PopupOrigin({500, 200}, {200, 700}, screen, TPM_CENTERALIGN), QPoint(400, 0));
}

}  // namespace
}  // namespace kelvarin::qt::testing
