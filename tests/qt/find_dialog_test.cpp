// The "Find TV..." button and dialog as a user meets them, against simulated TVs on the test network: the
// busy bar while it searches, each TV listed, the one picked in the address field, Cancel, and what the
// dialog says when nothing answers. Screenshots stay in artefacts/.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "core/app/tv_finding.h"
#include "tests/discovery/search_run.h"
#include "tests/discovery/test_network.h"
#include "tests/discovery/test_tv.h"
#include "tests/qt/host_fixture.h"
#include "tests/qt/screenshots.h"

namespace kelvarin::qt::testing {
namespace {

using kelvarin::testing::Named;
using kelvarin::testing::TestTv;

QWidget* OpenFindDialog() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return dialog != nullptr && dialog->windowTitle() == kFindDialogTitle ? dialog : nullptr;
}

// What the dialog showed while it searched and once it had ended.
struct DialogSeen {
    bool busyWhileSearching = false;
    bool okWhileNothingListed = true;
    bool ended = false;
    bool busyAtEnd = true;
    QString status;
    QStringList lines;
    QString picked;  // the line clicked before OK
};

// The address a dialog's line ends with ("... at 192.168.77.3").
std::string AddressOf(const QString& line) { return line.section(QStringLiteral(" at "), -1).toStdString(); }

enum class Answer { PickSecond, Cancel, Close };

// Watches for the next Find dialog: looks at it as it searches, waits for the end, then answers.
void AnswerFindDialog(DialogSeen& seen, Answer answer, const char* screenshot) {
    WhenOpened(OpenFindDialog, [&seen, answer, screenshot](QWidget* w) {
        auto* busy = w->findChild<QProgressBar*>("findProgress");
        auto* status = w->findChild<QLabel*>("findStatus");
        auto* list = w->findChild<QListWidget*>("foundTvs");
        QPushButton* ok = w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        seen.busyWhileSearching = busy->isVisible() && busy->maximum() == 0 && status->text() == kFindSearching;
        seen.okWhileNothingListed = list->count() == 0 && ok->isEnabled();
        seen.ended = RunUntil([busy] { return !busy->isVisible(); }, 15);
        seen.busyAtEnd = busy->isVisible();
        seen.status = status->text();
        for (int i = 0; i < list->count(); ++i) seen.lines << list->item(i)->text();
        KeepScreenshot(w, screenshot);
        switch (answer) {
            case Answer::PickSecond: {
                QListWidgetItem* second = list->item(1);
                if (second == nullptr) break;
                seen.picked = second->text();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(second).center());
                if (ok->isEnabled()) ok->click();
                return;
            }
            case Answer::Cancel:
                break;
            case Answer::Close:
                w->close();
                return;
        }
        w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
}

struct FindFixture : HostFixture, ::testing::Test {
    SettingsWindow& window = host.Window();

    void SetUp() override { REQUIRE_TEST_NETWORK(); }
    // Starts without a settings file: the window, with the port the TVs use, and the first start's search.
    void StartSearchingOn(uint16_t controlPort, bool probe = true) {
        discovery::SearchOptions options = kelvarin::testing::TestSearchOptions(controlPort);
        options.probe = probe;
        host.SetSearchOptions(options);
        host.Start();
        ASSERT_TRUE(window.isVisible());
    }
    QString Line() { return window.findChild<QLabel*>("findStatus")->text(); }
    QLineEdit* Field(const char* name) { return window.findChild<QLineEdit*>(name); }
    void ClickFindTv() { QTest::mouseClick(window.findChild<QPushButton*>("findTv"), Qt::LeftButton); }
};

TEST_F(FindFixture, ListsEachTvAndThePickedOneGoesIntoTheAddressField) {
    TestTv first(2, {.announce = Named("Living room", "uuid:tv-1")});
    // A name as a description gives it: UTF-8.
    TestTv second(3, {.controlPort = first.ControlPort(),
                      .announce = Named("K\xc3\xbc"
                                        "che",
                                        "uuid:tv-2")});
    StartSearchingOn(first.ControlPort());
    window.ShowText(Control::Port, "");
    app.PortEdited("");
    DialogSeen seen;
    AnswerFindDialog(seen, Answer::PickSecond, "find-dialog-two-tvs.png");
    ClickFindTv();
    EXPECT_TRUE(seen.busyWhileSearching);
    EXPECT_FALSE(seen.okWhileNothingListed);
    EXPECT_TRUE(seen.ended);
    EXPECT_EQ(seen.status, kFindPick);
    seen.lines.sort();
    EXPECT_EQ(seen.lines, (QStringList{"K\xc3\xbc"
                                       "che (AQUOS LC-60LE650U) at 192.168.77.3",
                                       "Living room (AQUOS LC-60LE650U) at 192.168.77.2"}));
    // The list is in the order found; the second line is whichever TV answered second.
    EXPECT_EQ(Field("address")->text().toStdString(), AddressOf(seen.picked));
    EXPECT_EQ(app.Address(), AddressOf(seen.picked));
    EXPECT_EQ(Field("port")->text(), "10002") << "the port the TVs use, as none was typed";
    EXPECT_EQ(app.Port(), "10002");
    EXPECT_FALSE(app.TrayIconShown()) << "the user still presses Apply";
    // The first start's search ended while the dialog was open (a late end gets half a second more): it
    // opened no second dialog, and said nothing.
    (void)RunUntil([] { return false; }, 0.5);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Line(), "");
}

TEST_F(FindFixture, CancelAndClosingChangeNothing) {
    TestTv tv(2);
    StartSearchingOn(tv.ControlPort());
    TypeText(Field("address"), "10.1.2.3");
    for (const Answer answer : {Answer::Cancel, Answer::Close}) {
        DialogSeen seen;
        AnswerFindDialog(seen, answer, "find-dialog-one-tv.png");
        ClickFindTv();
        EXPECT_EQ(seen.lines, QStringList{"AQUOS LE650U (AQUOS LC-60LE650U) at 192.168.77.2"});
        EXPECT_EQ(Field("address")->text(), "10.1.2.3");
        EXPECT_EQ(app.Address(), "10.1.2.3");
        EXPECT_EQ(app.Port(), "10002");
    }
}

TEST_F(FindFixture, NothingFoundSaysSoAndWhatToCheck) {
    StartSearchingOn(10002, /*probe=*/false);
    DialogSeen seen;
    AnswerFindDialog(seen, Answer::Cancel, "find-dialog-nothing-found.png");
    ClickFindTv();
    EXPECT_TRUE(seen.ended);
    EXPECT_FALSE(seen.busyAtEnd);
    EXPECT_TRUE(seen.lines.isEmpty());
    EXPECT_EQ(seen.status, kFindNothing);
    EXPECT_EQ(app.Address(), "");
}

TEST_F(FindFixture, FirstStartPutsTheOneTvFoundIntoTheFieldAndSaysSo) {
    TestTv tv(2);
    StartSearchingOn(tv.ControlPort());
    EXPECT_EQ(Line(), "");
    ASSERT_TRUE(RunUntil([this] { return !Line().isEmpty(); }, 10));
    EXPECT_EQ(Line(), "Kelvarin found your TV at 192.168.77.2. Press Apply to use it.");
    EXPECT_EQ(window.findChild<QLineEdit*>("address")->text(), "192.168.77.2");
    EXPECT_EQ(app.Address(), "192.168.77.2");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no box at the start";
    EXPECT_FALSE(app.TrayIconShown());
    KeepScreenshot(&window, "first-start-one-tv.png");
}

TEST_F(FindFixture, FirstStartOffersSeveralTvsInTheDialog) {
    TestTv first(2, {.announce = Named("Living room", "uuid:tv-1")});
    TestTv second(3, {.controlPort = first.ControlPort(), .announce = Named("Bedroom", "uuid:tv-2")});
    DialogSeen seen;
    AnswerFindDialog(seen, Answer::PickSecond, "first-start-two-tvs.png");
    StartSearchingOn(first.ControlPort());
    ASSERT_TRUE(RunUntil([this] { return !app.Address().empty(); }, 10));
    EXPECT_TRUE(seen.ended);
    EXPECT_FALSE(seen.busyWhileSearching) << "it lists what the search found, and searches no more";
    EXPECT_EQ(seen.lines.size(), 2);
    EXPECT_EQ(seen.status, kFindPick);
    EXPECT_EQ(app.Address(), AddressOf(seen.picked)) << "the TV clicked, not the first listed";
    EXPECT_EQ(window.findChild<QLineEdit*>("address")->text().toStdString(), app.Address());
    EXPECT_EQ(Line(), "");
}

}  // namespace
}  // namespace kelvarin::qt::testing
