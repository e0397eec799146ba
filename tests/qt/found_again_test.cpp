// The TV found again on the desktop, end to end on the test network: the first start finds the TV and a
// command makes its UDN known; the TV moves to another address; the next command fails, the user is told,
// then asked in a Yes/No box, and Yes sends the command to the new address. Screenshots stay in artefacts/.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <memory>
#include <string>

#include "core/settings/known_tv_file.h"
#include "tests/discovery/search_run.h"
#include "tests/discovery/test_network.h"
#include "tests/discovery/test_tv.h"
#include "tests/qt/host_fixture.h"
#include "tests/qt/screenshots.h"

namespace kelvarin::qt::testing {
namespace {

using kelvarin::testing::Named;
using kelvarin::testing::TestTv;

const QString kError = "Error connecting to TV.";
const QString kQuestion = "Kelvarin found your TV at 192.168.77.3; its address changed. Use the new address?";

// The boxes that opened, in order, each answered with `answers` by its text.
struct BoxesSeen {
    QStringList texts;
    bool questionHadYesAndNo = false;
};

// Answers the next `count` message boxes: OK for a message, `answer` for the question.
void AnswerBoxes(BoxesSeen& seen, int count, QMessageBox::StandardButton answer) {
    if (count == 0) return;
    WhenOpened([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
               [&seen, count, answer](QWidget* w) {
                   auto* box = static_cast<QMessageBox*>(w);
                   seen.texts << box->text();
                   QAbstractButton* button = box->button(QMessageBox::Ok);
                   if (box->text() == kQuestion) {
                       seen.questionHadYesAndNo = box->button(QMessageBox::Yes) != nullptr &&
                                                  box->button(QMessageBox::No) != nullptr &&
                                                  box->icon() == QMessageBox::Question;
                       KeepScreenshot(box, "found-again-question.png");
                       button = box->button(answer);
                   }
                   AnswerBoxes(seen, count - 1, answer);
                   if (button != nullptr) button->click();
               });
}

struct FoundAgainFixture : HostFixture, ::testing::Test {
    std::unique_ptr<TestTv> tv;

    void SetUp() override {
        REQUIRE_TEST_NETWORK();
        tv = std::make_unique<TestTv>(2,
                                      kelvarin::testing::TestTvSetting{.announce = Named("Living room", "uuid:tv-1")});
        host.SetSearchOptions(kelvarin::testing::TestSearchOptions(tv->ControlPort()));
        // The first start finds the one TV; its port is typed as the user would.
        host.Start();
        ASSERT_TRUE(RunUntil([this] { return app.Address() == "192.168.77.2"; }, 10));
        app.PortEdited(std::to_string(tv->ControlPort()));
        Mute();
        ASSERT_TRUE(TvReceives(tv->Control(), 1));
        ASSERT_TRUE(RunUntil([this] { return !app.Busy(); }, 2));
        EXPECT_FALSE(folder.Exists(kKnownTvFileName)) << "known now; kept with Kelvarin.ini's address, at Exit";
        // The TV gets another address, on the same port.
        const uint16_t port = tv->ControlPort();
        tv.reset();
        tv = std::make_unique<TestTv>(
            3, kelvarin::testing::TestTvSetting{.controlPort = port, .announce = Named("Living room", "uuid:tv-1")});
    }
    void Mute() { host.TrayEventArrived(MenuEntryChosen{MenuEntryId::Mute, MenuSource::TrayDrawn}); }
    QString AddressField() { return host.Window().findChild<QLineEdit*>("address")->text(); }
};

TEST_F(FoundAgainFixture, YesPutsTheNewAddressInAndSendsTheCommandThere) {
    BoxesSeen seen;
    AnswerBoxes(seen, 2, QMessageBox::Yes);
    Mute();
    ASSERT_TRUE(TvReceives(tv->Control(), 1, 10));
    EXPECT_EQ(seen.texts, (QStringList{kError, kQuestion})) << "told of the failure first, then asked";
    EXPECT_TRUE(seen.questionHadYesAndNo);
    EXPECT_EQ(tv->Control().RawFrames(), std::vector<std::string>{"MUTE0   \r"}) << "sent again once";
    EXPECT_EQ(AddressField(), "192.168.77.3");
    EXPECT_EQ(app.Address(), "192.168.77.3");
    EXPECT_TRUE(RunUntil([this] { return !app.Busy(); }, 2));
    EXPECT_FALSE(folder.Exists("Kelvarin.ini")) << "applied and saved only as ever";
    EXPECT_FALSE(folder.Exists(kKnownTvFileName)) << "nor the TV's UDN before it";
}

TEST_F(FoundAgainFixture, NoChangesNothing) {
    BoxesSeen seen;
    AnswerBoxes(seen, 2, QMessageBox::No);
    Mute();
    ASSERT_TRUE(RunUntil([&seen] { return seen.texts.size() == 2; }, 10));
    EXPECT_TRUE(RunUntil([this] { return !app.Busy(); }, 2));
    EXPECT_EQ(seen.texts, (QStringList{kError, kQuestion}));
    EXPECT_TRUE(tv->Control().RawFrames().empty());
    EXPECT_EQ(AddressField(), "192.168.77.2");
    EXPECT_EQ(app.Address(), "192.168.77.2");
    EXPECT_FALSE(folder.Exists(kKnownTvFileName));
}

}  // namespace
}  // namespace kelvarin::qt::testing
