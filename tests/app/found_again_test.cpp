// Finding the TV again: its UDN learned once a command has reached it, and kept in Kelvarin-tv.ini; after a
// failed connection a search for that UDN, the question, and the command sent once more to the new address.
// Real simulated TVs on loopback; the searches' ends are scripted.
#include "core/app/found_again.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/known_tv_file.h"
#include "tests/support/session.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::testing {
namespace {

using std::chrono::milliseconds;

// What the host reports for a failed connection. Tests compare the whole list of reports, so the
// number of these lines is also the number of attempts that failed.
constexpr const char* kErrorLine = "Kelvarin :: Error: Error connecting to TV.";
// Compared byte for byte, with CRLF line ends and the address before the UDN. It serves both as
// the expected result of learning and as the file that MovedTvSession starts with.
const std::string kKnownFile = "[TV]\r\nTVAddress=127.0.0.1\r\nUDN=uuid:tv-1\r\n";

// Port 0 asks the system for a free port, as usual with sockets; the tests read the one chosen
// from Port() and write it into the settings.
tvsim::Options At(const std::string& address, uint16_t port = 0) {
    tvsim::Options options;
    options.bindAddress = address;
    options.port = port;
    return options;
}

// A line that is not in the log gives log.size(), which is greater than the index of any line
// found.
std::ptrdiff_t IndexOf(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) - log.begin();
}

// --- learning the UDN ---

// The TV at 127.0.0.1, started from the settings window with its address in the field.
struct LearningSession : Session {
    // A member, so it listens before the constructor body asks for its port. The Session base is
    // built before it and outlives it.
    tvsim::SimulatedTv tv{At("127.0.0.1")};

    // Kelvarin.ini starts with the simulated TV's port but without its address, so the address can
    // only come from what a test does. The save choice is made after Start, since Run needs an App
    // to work on.
    explicit LearningSession(bool saveSettings = true) {
        WriteSettings(SettingsText("", std::to_string(tv.Port()), "TV"));
        Start();
        Run([saveSettings](App& a) { a.SaveSettingsClicked(saveSettings); });
    }
    void Apply() {
        Run([](App& a) { a.ApplyClicked(); });
    }
    void Exit() {
        Run([](App& a) { a.ExitClicked(); });
    }
};

// Goes through the steps one at a time and looks for the file after each: applying the address and
// reaching the TV are not enough. Only Exit, which puts the address into Kelvarin.ini, brings
// Kelvarin-tv.ini with it.
TEST(FoundAgainLearning, ThePickedTvIsKnownOnceACommandReachedIt) {
    LearningSession s;
    s.host.findDialogFinds = {{"127.0.0.1", "Living room", "LC-60LE650U", "uuid:tv-1"}};
    s.host.findAnswers.push_back("127.0.0.1");
    s.Run([](App& app) { app.FindTvClicked(); });
    ASSERT_EQ(s.host.findDialogSearches.size(), 1U);
    EXPECT_EQ(s.host.findDialogSearches[0].controlPort, s.tv.Port()) << "the configured port, not 10002";
    s.Apply();
    EXPECT_FALSE(s.folder.Exists(kKnownTvFileName)) << "nothing has reached the TV yet";
    s.Pick(MenuEntryId::Mute);
    // Proves that the command did arrive, so that the absence of the file below cannot come from a
    // failed connection.
    ASSERT_TRUE(s.tv.WaitForCommands(1, milliseconds(2000)));
    EXPECT_EQ(s.host.tvSearches, 0) << "the listing had the UDN already";
    EXPECT_FALSE(s.folder.Exists(kKnownTvFileName)) << "Kelvarin.ini does not hold that address yet";
    s.Exit();
    EXPECT_EQ(s.ReadSettings(), SettingsText("127.0.0.1", std::to_string(s.tv.Port()), "TV"));
    EXPECT_EQ(s.folder.Read(kKnownTvFileName), kKnownFile);
}

TEST(FoundAgainLearning, NothingIsLearnedFromACommandThatFailed) {
    LearningSession s;
    s.host.findDialogFinds = {{"127.0.0.9", "Bedroom", "LC-40LE650U", "uuid:tv-9"}};  // nothing listens there
    s.host.findAnswers.push_back("127.0.0.9");
    s.Run([](App& app) { app.FindTvClicked(); });
    s.Apply();
    s.Pick(MenuEntryId::Mute);
    EXPECT_EQ(s.host.Reports(), std::vector<std::string>{kErrorLine});
    EXPECT_FALSE(s.folder.Exists(kKnownTvFileName));
    EXPECT_EQ(s.host.tvSearches, 0);
}

TEST(FoundAgainLearning, ATypedAddressIsLearnedFromAQuietSearchOnce) {
    struct Case {
        const char* what;
        std::vector<TvListing> found;
        const char* file;  // Kelvarin-tv.ini afterwards; null: none
    };
    // Only the listing at the typed address may supply the UDN. The first row puts another TV
    // ahead of it, so code that took the first find would write uuid:tv-2. "uuid:a,b" is turned
    // down because ParseKnownTvFile refuses a comma and the file could not be read back. The
    // pointer from c_str() stays valid, as kKnownFile is a constant that outlives the table.
    const Case cases[] = {
        {"the TV at the typed address among others",
         {{"127.0.0.5", "Bedroom", "", "uuid:tv-2"}, {"127.0.0.1", "Living room", "", "uuid:tv-1"}},
         kKnownFile.c_str()},
        {"only another TV", {{"127.0.0.5", "Bedroom", "", "uuid:tv-2"}}, nullptr},
        {"the TV without a UDN (found by the probe)", {{"127.0.0.1", "", "KV-SIM40", ""}}, nullptr},
        {"a UDN that the file could not hold", {{"127.0.0.1", "", "", "uuid:a,b"}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LearningSession s;
        s.Run([](App& app) { app.AddressEdited("127.0.0.1"); });
        s.Apply();
        s.Pick(MenuEntryId::Mute);
        ASSERT_EQ(s.host.tvSearchRequests.size(), 1U) << "searched after the command reached the TV";
        // No UDN is known yet, so the request names the address, and the TV is picked from the
        // listings by that address.
        EXPECT_EQ(s.host.tvSearchRequests[0].udn, "");
        EXPECT_EQ(s.host.tvSearchRequests[0].controlPort, s.tv.Port());
        EXPECT_EQ(s.host.tvSearchRequests[0].tvAddress, "127.0.0.1");
        EXPECT_TRUE(s.host.tvSearchRequests[0].quiet);
        EXPECT_TRUE(s.host.messageBoxes.empty() && s.host.questions.empty()) << "quietly";
        s.Run([&c](App& app) { app.TvSearchEnded(c.found); });
        // Sent after the search has ended. The rows that learned nothing must not search again
        // either, or each command to such a TV would put requests onto the network.
        s.Pick(MenuEntryId::Mute);
        EXPECT_EQ(s.host.tvSearches, 1) << "once for this address";
        EXPECT_FALSE(s.folder.Exists(kKnownTvFileName)) << "Kelvarin.ini does not hold that address yet";
        s.Exit();
        EXPECT_EQ(s.folder.Exists(kKnownTvFileName), c.file != nullptr);
        if (c.file != nullptr) {
            EXPECT_EQ(s.folder.Read(kKnownTvFileName), c.file);
        }
    }
}

TEST(FoundAgainLearning, KeptAtOnceForTheAddressKelvarinIniHolds) {
    tvsim::SimulatedTv tv{At("127.0.0.1")};
    Session s;
    s.StartInTray("127.0.0.1", tv.Port());
    s.Pick(MenuEntryId::Mute);
    ASSERT_EQ(s.host.tvSearchRequests.size(), 1U);
    s.Run([](App& app) { app.TvSearchEnded({{"127.0.0.1", "Living room", "", "uuid:tv-1"}}); });
    EXPECT_EQ(s.folder.Read(kKnownTvFileName), kKnownFile);
}

// The program ends once the command is sent: a search would only have sent requests onto the network.
TEST(FoundAgainLearning, ACommandFromTheCommandLineStartsNoSearch) {
    tvsim::SimulatedTv tv{At("127.0.0.1")};
    Session s;
    s.WriteSettings(SettingsText("127.0.0.1", std::to_string(tv.Port()), "TV"));
    // With "/CMD=" the program has already ended when Start returns, and 0 is its exit code for a
    // command that was sent.
    EXPECT_EQ(s.Start("/CMD=MUTE0"), 0);
    ASSERT_TRUE(tv.WaitForCommands(1, milliseconds(2000)));
    EXPECT_EQ(s.host.tvSearches, 0);
    EXPECT_FALSE(s.folder.Exists(kKnownTvFileName));
}

// The command reaches the TV and the search finds its UDN, just as in the case that succeeds, but
// the false given to the session turns saving off. Neither the end of the search nor Exit may then
// write Kelvarin-tv.ini.
TEST(FoundAgainLearning, NothingIsWrittenWithoutSaveSettings) {
    LearningSession s(false);
    s.Run([](App& app) { app.AddressEdited("127.0.0.1"); });
    s.Apply();
    s.Pick(MenuEntryId::Mute);
    s.Run([](App& app) { app.TvSearchEnded({{"127.0.0.1", "Living room", "", "uuid:tv-1"}}); });
    EXPECT_FALSE(s.folder.Exists(kKnownTvFileName));
    s.Run([](App& app) { app.ExitClicked(); });
    // Kelvarin.ini is there because the session wrote it before the start. Listing the whole
    // folder shows that no other file was left behind, whatever its name.
    EXPECT_EQ(s.folder.Entries(), std::vector<std::string>{"Kelvarin.ini"});
}

// --- after a failed connection ---

// Kelvarin.ini and Kelvarin-tv.ini name 127.0.0.1, where nothing listens now; the TV has moved to 127.0.0.2,
// on the same port. That port stays closed on 127.0.0.1: an ephemeral port of 127.0.0.2 may be one on which
// another process listens at 127.0.0.1, which the failed connection would reach.
struct MovedTvSession : Session {
    tvsim::SimulatedTv moved{At("127.0.0.2", tvsim::ClosedPort())};
    // Needs moved.Port(), so it has to stay below moved: members are initialised in the order of
    // their declaration.
    std::string settings = SettingsText("127.0.0.1", std::to_string(moved.Port()), "TV");

    // Both files have to be in place before Start, because with "/CMD=" in the command line the
    // command goes out, and fails, during that call.
    explicit MovedTvSession(const std::string& knownFile = kKnownFile, const std::string& commandLine = "") {
        WriteSettings(settings);
        folder.Write(kKnownTvFileName, knownFile);
        Start(commandLine);
        // Drops what the start logged, so that comparing positions in the log concerns only what
        // the test itself brings about.
        host.log.clear();
    }
};

TEST(FoundAgain, TheSearchAfterAFailedConnection) {
    const std::string question = "Kelvarin found your TV at 127.0.0.2; its address changed. Use the new address?";
    const TvListing movedTv{"127.0.0.2", "Living room", "LC-60LE650U", "uuid:tv-1"};
    struct Case {
        const char* what;
        std::vector<TvListing> found;
        QuestionAnswer answer;
        // Whether the question was put to the host. This is true for NobodyToAsk as well: the host
        // gets the question but cannot show it, and a second report tells the user the new address
        // instead.
        bool asked;
        const char* address;   // in the field afterwards
        std::size_t received;  // by the TV at its new address
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {"moved, Yes", {movedTv}, QuestionAnswer::Yes, true, "127.0.0.2", 1, {kErrorLine}},
        {"moved, No", {movedTv}, QuestionAnswer::No, true, "127.0.0.1", 0, {kErrorLine}},
        {"another TV answers",
         {{"127.0.0.2", "Bedroom", "", "uuid:tv-2"}},
         QuestionAnswer::Yes,
         false,
         "127.0.0.1",
         0,
         {kErrorLine}},
        {"another TV at the old address",
         {{"127.0.0.1", "Bedroom", "", "uuid:tv-2"}},
         QuestionAnswer::Yes,
         false,
         "127.0.0.1",
         0,
         {kErrorLine}},
        {"the known UDN at the old address",
         {{"127.0.0.1", "", "", "uuid:tv-1"}},
         QuestionAnswer::Yes,
         false,
         "127.0.0.1",
         0,
         {kErrorLine}},
        {"nothing answers", {}, QuestionAnswer::Yes, false, "127.0.0.1", 0, {kErrorLine}},
        {"nobody to ask",
         {movedTv},
         QuestionAnswer::NobodyToAsk,
         true,
         "127.0.0.1",
         0,
         {kErrorLine, "Kelvarin: Your TV now answers at 127.0.0.2. Change the address in Kelvarin's settings."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MovedTvSession s;
        s.host.questionAnswers.push_back(c.answer);
        s.Pick(MenuEntryId::Mute);
        ASSERT_EQ(s.host.tvSearchRequests.size(), 1U);
        EXPECT_EQ(s.host.tvSearchRequests[0].udn, "uuid:tv-1");
        EXPECT_EQ(s.host.tvSearchRequests[0].controlPort, s.moved.Port());
        EXPECT_EQ(s.host.tvSearchRequests[0].limitMs, 2000U);
        EXPECT_FALSE(s.host.tvSearchRequests[0].quiet) << "the user waits for this one";
        EXPECT_FALSE(s.app->Busy()) << "the command waits for the search, and holds no other meanwhile";
        s.Run([&c](App& app) { app.TvSearchEnded(c.found); });
        // NobodyToAsk is what a host without a desktop answers.
        ASSERT_EQ(s.host.questions.size(), c.asked ? 1U : 0U);
        if (c.asked) {
            EXPECT_EQ(s.host.questions[0].text, question);
            EXPECT_EQ(s.host.questions[0].title, "Kelvarin");
            EXPECT_LT(IndexOf(s.host.log, std::string("notice Kelvarin :: Error: Error connecting to TV.")),
                      IndexOf(s.host.log, "question Kelvarin: " + question))
                << "the user hears of the failure first";
        }
        EXPECT_EQ(s.app->Address(), c.address);
        EXPECT_EQ(s.host.Reports(), c.reports);
        // Waiting comes first only where a frame is due. The exact count afterwards also catches a
        // command that was sent twice, or one sent despite a No.
        if (c.received > 0) {
            ASSERT_TRUE(s.moved.WaitForCommands(c.received, milliseconds(2000)));
        }
        EXPECT_EQ(s.moved.RawFrames().size(), c.received);
        EXPECT_FALSE(s.app->Busy());
        EXPECT_EQ(s.ReadSettings(), s.settings) << "Kelvarin.ini is written at Exit only";
        EXPECT_EQ(s.folder.Read(kKnownTvFileName), kKnownFile) << "nor the new address in Kelvarin-tv.ini";
    }
}

// Yes to the new address, the command reaches the TV there, and the program ends: Kelvarin-tv.ini and the
// wake-up lines of Kelvarin-remote.ini stay about the address Kelvarin.ini holds, whichever way it ends.
TEST(FoundAgain, TheFilesStayAboutTheAddressKelvarinIniHolds) {
    // The two differ in the last byte only, which is enough to tell from the wake-up lines which
    // address they were learned for.
    const MacAddress oldMac{0x34, 0xF6, 0x2D, 0x00, 0x00, 0x01};
    const MacAddress newMac{0x34, 0xF6, 0x2D, 0x00, 0x00, 0x02};
    // Builds the complete file, so that a lost line or a changed order fails the comparison. Only
    // the "on top" flag, the address and the hardware address vary between the expected states.
    const auto remoteFile = [](const char* onTop, const std::string& address, const std::string& mac) {
        return std::string("[Remote window]\r\nOnTop=") + onTop + "\r\n\r\n[Wake-up]\r\nTVAddress=" + address +
               "\r\nTVMac=" + mac + "\r\nWakePort=9\r\nWakeBroadcast=255.255.255.255\r\n";
    };
    const std::string atStart = remoteFile("0", "127.0.0.1", "34:F6:2D:00:00:01");
    // "Keep on top" ticked meanwhile: written at once, with the wake-up lines it had.
    const std::string oldRemote = remoteFile("1", "127.0.0.1", "34:F6:2D:00:00:01");
    struct Case {
        const char* what;
        std::function<void(App&)> end;
        bool readOnly;        // Kelvarin.ini cannot be written
        std::string address;  // in Kelvarin.ini afterwards
        std::string knownTv;
        std::string remote;
    };
    const Case cases[] = {
        {"the close button: nothing saved", [](App& app) { app.WindowClosed(); }, false, "127.0.0.1", kKnownFile,
         oldRemote},
        {"Exit: all three about the new address", [](App& app) { app.ExitClicked(); }, false, "127.0.0.2",
         "[TV]\r\nTVAddress=127.0.0.2\r\nUDN=uuid:tv-1\r\n", remoteFile("1", "127.0.0.2", "34:F6:2D:00:00:02")},
        {"Exit, Kelvarin.ini read-only: nothing saved", [](App& app) { app.ExitClicked(); }, true, "127.0.0.1",
         kKnownFile, oldRemote},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tvsim::SimulatedTv moved{At("127.0.0.2")};
        Session s;
        const std::string port = std::to_string(moved.Port());
        s.WriteSettings(SettingsText("127.0.0.1", port, "TV"));
        s.folder.Write(kKnownTvFileName, kKnownFile);
        s.folder.Write("Kelvarin-remote.ini", atStart);
        // The scripted neighbour table has an entry for either address, so Kelvarin can learn
        // newMac once the command has reached 127.0.0.2. The test then watches that it is not
        // written beside 127.0.0.1.
        s.host.neighbours["127.0.0.1"] = oldMac;
        s.host.neighbours["127.0.0.2"] = newMac;
        s.Start();
        s.host.questionAnswers.push_back(QuestionAnswer::Yes);
        s.Pick(MenuEntryId::Mute);
        s.Run([](App& app) { app.TvSearchEnded({{"127.0.0.2", "Living room", "", "uuid:tv-1"}}); });
        ASSERT_TRUE(moved.WaitForCommands(1, milliseconds(2000)));
        ASSERT_EQ(s.host.Logged("neighbour table 127.0.0.2"), 1) << "its hardware address is known now";
        EXPECT_EQ(s.folder.Read(kKnownTvFileName), kKnownFile) << "not before Kelvarin.ini holds the new address";
        // This rewrites Kelvarin-remote.ini at the delicate moment: the new address is in use and
        // its hardware address is known, but Kelvarin.ini still holds the old one. The flag has to
        // change and the wake-up lines must not.
        s.Run([](App& app) { app.RemoteOnTopClicked(true); });
        EXPECT_EQ(s.folder.Read("Kelvarin-remote.ini"), oldRemote);
        // Done only now, after the start has read the settings as usual, so that just the write at
        // Exit fails.
        if (c.readOnly)
            std::filesystem::permissions(s.folder.File(kSettingsFileName), std::filesystem::perms::owner_read);
        // Run returns -1 as long as the program goes on; any other value is its exit code.
        EXPECT_NE(s.Run(c.end), -1) << "the program ended";
        EXPECT_EQ(s.ReadSettings(), SettingsText(c.address, port, "TV"));
        EXPECT_EQ(s.folder.Read(kKnownTvFileName), c.knownTv);
        EXPECT_EQ(s.folder.Read("Kelvarin-remote.ini"), c.remote);
    }
}

// A command chosen while the search for the first one runs goes out at once; it fails at the old address and asks
// for no search of its own, so that the answer about the first one is the first one's.
TEST(FoundAgain, OneCommandAtATimeIsSentAgain) {
    MovedTvSession s;
    s.host.questionAnswers = {QuestionAnswer::Yes};
    s.Pick(MenuEntryId::Mute);
    s.Pick(MenuEntryId::ChannelUp);
    // Two commands have failed by now, as the two reports show, but only the first holds a search.
    // A second one would leave it open which command the next TvSearchEnded belongs to.
    EXPECT_EQ(s.host.tvSearches, 1);
    EXPECT_EQ(s.host.Reports(), (std::vector<std::string>{kErrorLine, kErrorLine}));
    s.Run([](App& app) { app.TvSearchEnded({{"127.0.0.2", "", "", "uuid:tv-1"}}); });
    EXPECT_EQ(s.host.questions.size(), 1U);
    EXPECT_EQ(s.app->Address(), "127.0.0.2");
    ASSERT_TRUE(s.moved.WaitForCommands(1, milliseconds(2000)));
    // The list holds the first command alone, padded with blanks to eight characters and closed by
    // a carriage return. ChannelUp had its one attempt at the old address and is not repeated at
    // the new one.
    EXPECT_EQ(s.moved.RawFrames(), std::vector<std::string>{"MUTE0   \r"});
    EXPECT_FALSE(s.app->Busy());
}

TEST(FoundAgain, TheCommandIsSentAgainOnlyOnce) {
    MovedTvSession s;
    // The second Yes is there on purpose: if a second question came, it would be accepted and the
    // resending would go on, which the counts below would show.
    s.host.questionAnswers = {QuestionAnswer::Yes, QuestionAnswer::Yes};
    s.Pick(MenuEntryId::Mute);
    // The TV moves on again before the command goes to its new place.
    s.Run([](App& app) { app.TvSearchEnded({{"127.0.0.3", "", "", "uuid:tv-1"}}); });
    EXPECT_EQ(s.app->Address(), "127.0.0.3");
    EXPECT_EQ(s.host.Reports(), (std::vector<std::string>{kErrorLine, kErrorLine}));
    EXPECT_EQ(s.host.questions.size(), 1U);
    EXPECT_EQ(s.host.tvSearches, 1) << "no second search for the same command";
    EXPECT_FALSE(s.app->Busy());
}

TEST(FoundAgain, ACommandFromTheCommandLineOnlySaysWhereTheTvIsNow) {
    MovedTvSession s(kKnownFile, "/CMD=MUTE0");
    s.host.questionAnswers.push_back(QuestionAnswer::Yes);  // a desktop that could ask
    // The command already failed while the session was being built, so the search is pending here
    // without any Pick. The program stays alive until that search ends.
    ASSERT_EQ(s.host.tvSearchRequests.size(), 1U);
    // The end of the search also ends the program, with exit code 1 because the command reached no
    // TV. Neither the known UDN nor the waiting Yes leads to a question or a second attempt, so a
    // script that started the program is not held up by a dialog.
    EXPECT_EQ(s.Run([](App& app) { app.TvSearchEnded({{"127.0.0.2", "", "", "uuid:tv-1"}}); }), 1);
    EXPECT_TRUE(s.host.questions.empty());
    EXPECT_EQ(
        s.host.Reports(),
        (std::vector<std::string>{
            kErrorLine, "Kelvarin: Your TV now answers at 127.0.0.2. Change the address in Kelvarin's settings."}));
    EXPECT_TRUE(s.moved.RawFrames().empty());
    EXPECT_EQ(s.ReadSettings(), s.settings);
}

TEST(FoundAgain, ABrokenFileKnowsNoTv) {
    // The file counts as a whole or not at all. Both fields must be there, and a blank, a comma or
    // a second equals sign inside a value spoils it, even a comma at the very end.
    const char* const broken[] = {
        "",
        "[TV]\r\nTVAddress=127.0.0.1\r\n",
        "[TV]\r\nUDN=uuid:tv-1\r\n",
        "[TV]\r\nTVAddress=\r\nUDN=uuid:tv-1\r\n",
        "[TV]\r\nTVAddress=127.0.0.1\r\nUDN=uuid tv 1\r\n",
        // A field is never cut short: what is left of it would still find the TV, or look for another one.
        "[TV]\r\nTVAddress=127.0.0.1\r\nUDN=uuid:tv-1,junk\r\n",
        "[TV]\r\nTVAddress=127.0.0.1,junk\r\nUDN=uuid:tv-1\r\n",
        "[TV]\r\nTVAddress=127.0.0.1\r\nUDN=uuid:tv,1\r\n",
        "[TV]\r\nTVAddress=127.0.0.1\r\nUDN=uuid:tv-1=junk\r\n",
        "[TV]\r\nTVAddress=127.0.0.1=junk\r\nUDN=uuid:tv-1\r\n",
        "[TV]\r\nTVAddress=127.0.0.1\r\nUDN=uuid:tv-1,\r\n",
        "\x89PNG\r\n\x1a\n\xff\xfe=\x01",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseKnownTvFile(text), std::nullopt);
        // The same text again in a running session. Without a UDN there is nothing to recognise a
        // moved TV by, so the failure is reported once, no search follows, and the command is not
        // kept waiting.
        MovedTvSession s(text);
        s.Pick(MenuEntryId::Mute);
        EXPECT_EQ(s.host.tvSearches, 0);
        EXPECT_EQ(s.host.Reports(), std::vector<std::string>{kErrorLine});
        EXPECT_FALSE(s.app->Busy());
    }
}

TEST(FoundAgain, TheFileReadsInAnyOrderAndWritesItsOwnLines) {
    const KnownTv tv{"192.168.1.20", "uuid:e94ee5fe-0a78-11e1-b06a-34f62d0a1b2c"};
    // A round trip: what FormatKnownTvFile writes, ParseKnownTvFile has to read back unchanged,
    // including the colon and the hyphens of a full UDN. Whoever changes one of the two has to
    // keep the other in step.
    EXPECT_EQ(ParseKnownTvFile(FormatKnownTvFile(tv)), tv);
    // Reading is more generous than writing: bare line feeds, a line that is no field, the UDN
    // before the address and a last line without a line end are all accepted. Only the values
    // themselves are checked strictly.
    EXPECT_EQ(ParseKnownTvFile("UDN=uuid:x\nfoo\nTVAddress=10.0.0.2"), (KnownTv{"10.0.0.2", "uuid:x"}));
}

}  // namespace
}  // namespace kelvarin::testing
