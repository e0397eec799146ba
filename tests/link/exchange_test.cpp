// One command exchange against the simulated TV on loopback: framing, collection of the reply and every
// way the TV can let the program down. The reply shows where the program uses it: Volume Up sets the
// volume it read plus five, or says it could not read one.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "core/link/tcp.h"
#include "tests/support/connect_now.h"
#include "tests/support/open_sockets.h"
#include "tests/support/tv_session.h"
#include "tools/tvsim/socket_util.h"

namespace kelvarin::testing {
namespace {

using std::chrono::milliseconds;

const std::string kConnectError = "Kelvarin :: Error: Error connecting to TV.";
const std::string kUnsupported = "Kelvarin :: Warning: This command seems to be unsupported by your TV.";
const std::string kNoVolume = "Kelvarin :: Error: Could not retrieve current Volume value from TV.";
const std::string kUnreachable =
    "Kelvarin :: Error: Your TV doesn't seem to be reachable under the given IP. Make sure the IP is correct and the "
    "TV is powered on.";

// A frame is the command padded with spaces or cut to eight characters, then a CR. POWR0 gets
// three spaces, DCCH0712345 loses its last three characters, and an empty command still goes out
// as eight spaces.
TEST(Exchange, TheCommandLinesCommandArrivesAsNineBytes) {
    struct Case {
        const char* line;
        std::string frame;
        int status;  // -1: it went on to the tray; 1: the TV answered "ERR", which the user was told
    };
    const Case cases[] = {
        {"/CMD=POWR0", "POWR0   \r", 0},          {"/cmd=powr0", "POWR0   \r", 0},
        {"/CMD=VOLM030 /TRAY", "VOLM030 \r", -1}, {"/CMD=", "        \r", 1},
        {"/CMD=DCCH0712345", "DCCH0712\r", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        tvsim::SimulatedTv tv;
        Session s;
        // The port is known only once the simulated TV exists, so the settings are written after
        // making it and before starting the program.
        s.WriteSettings(SettingsText("127.0.0.1", std::to_string(tv.Port()), "TV"));
        EXPECT_EQ(s.Start(c.line), c.status);
        ASSERT_TRUE(tv.WaitForCommands(1, milliseconds(2000)));
        EXPECT_EQ(tv.RawFrames(), std::vector<std::string>{c.frame});
        EXPECT_TRUE(tv.WaitForOpenConnections(0, milliseconds(2000))) << "the link is closed after the exchange";
    }
}

TEST(Exchange, ReplyCollection) {
    struct Case {
        const char* name;
        std::function<void(tvsim::SimulatedTv&)> misbehave;
        std::vector<std::string> received;  // the set sent after the reply was read, when it was
        std::vector<std::string> notices;
    };
    const std::vector<std::string> read = {"VOLM????", "VOLM025 "};
    const std::vector<std::string> notRead = {"VOLM????"};
    // The 450 ms lie beyond the 200 ms reply window. The 4096 filler bytes make the reply longer
    // than one read, and the 25 at its end plus five gives VOLM030. ERR in capitals brings its own
    // warning ahead of the volume notice.
    const Case cases[] = {
        {"answer at once", [](tvsim::SimulatedTv&) {}, read, {}},
        {"answer too late", [](tvsim::SimulatedTv& tv) { tv.AnswerAfter(milliseconds(450)); }, notRead, {kNoVolume}},
        {"answer in two writes within the window", [](tvsim::SimulatedTv& tv) { tv.AnswerInTwoReads(true); }, read, {}},
        {"more than one read: only the last counts",
         [](tvsim::SimulatedTv& tv) { tv.SetReply("VOLM????", std::string(4096, 'x') + "25\r"); },
         {"VOLM????", "VOLM030 "},
         {}},
        {"one byte only", [](tvsim::SimulatedTv& tv) { tv.AnswerOneByte(true); }, notRead, {kNoVolume}},
        {"ERR with its CR",
         [](tvsim::SimulatedTv& tv) { tv.AnswerErrTo("VOLM????"); },
         notRead,
         {kUnsupported, kNoVolume}},
        {"err in lower case: no warning",
         [](tvsim::SimulatedTv& tv) { tv.SetReply("VOLM????", "err\r"); },
         notRead,
         {kNoVolume}},
        {"close after answering", [](tvsim::SimulatedTv& tv) { tv.CloseAfterAnswer(true); }, read, {}},
        {"accept but never answer", [](tvsim::SimulatedTv& tv) { tv.NeverAnswer(true); }, notRead, {kNoVolume}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TvSession s;
        c.misbehave(s.tv);
        s.Pick(MenuEntryId::VolumeUp);
        // The wait only makes sure that enough commands came; the comparison after it catches a
        // surplus one, such as a set sent without a volume.
        ASSERT_TRUE(s.tv.WaitForCommands(c.received.size(), milliseconds(2000)));
        EXPECT_EQ(s.tv.Received(), c.received);
        EXPECT_EQ(s.Notices(), c.notices);
        EXPECT_FALSE(s.app->Busy());
        EXPECT_TRUE(s.tv.WaitForOpenConnections(0, milliseconds(2000))) << "the link is closed after each exchange";
    }
}

// How each of Volume Up's two exchanges ended: "at once" when the reply window was cut short, "window" when
// it ran out.
std::vector<std::string> WindowEnds(const std::vector<std::string>& log) {
    // A start opens a window and a stop closes it as "at once". A new start while one is open, or
    // the end of the log, means that nothing stopped the earlier one, so it ran out. Start, stop,
    // start gives "at once", "window".
    std::vector<std::string> ends;
    bool open = false;
    for (const std::string& line : log) {
        if (line == "timer Exchange 200") {
            if (open) ends.emplace_back("window");
            open = true;
        } else if (line == "timer Exchange stopped" && open) {
            ends.emplace_back("at once");
            open = false;
        }
    }
    if (open) ends.emplace_back("window");
    return ends;
}

TEST(Exchange, AWholeLineEndsTheReplyWindowAtOnce) {
    struct Case {
        const char* name;
        std::function<void(tvsim::SimulatedTv&)> misbehave;
        std::vector<std::string> ends;  // of the query and of the set
        std::vector<std::string> received;
    };
    const std::vector<std::string> stepped = {"VOLM????", "VOLM025 "};
    // A CR in what was read stops the timer early; without one the window runs its full length,
    // even when the text is a usable volume such as "25". Silence lists one end and not two,
    // because without a volume no set follows and no second window opens.
    const Case cases[] = {
        {"a whole line at once", [](tvsim::SimulatedTv&) {}, {"at once", "at once"}, stepped},
        {"a whole line a little late",
         [](tvsim::SimulatedTv& tv) { tv.AnswerAfter(milliseconds(60)); },
         {"at once", "at once"},
         stepped},
        // The first half has no CR: the rest of the window is waited for, and the last read is the reply.
        {"a line in two writes",
         [](tvsim::SimulatedTv& tv) { tv.AnswerInTwoReads(true); },
         {"window", "window"},
         stepped},
        {"a line, then a hang-up",
         [](tvsim::SimulatedTv& tv) { tv.CloseAfterAnswer(true); },
         {"at once", "at once"},
         stepped},
        {"no line end",
         [](tvsim::SimulatedTv& tv) { tv.SetReply("VOLM????", "25"); },
         {"window", "at once"},
         {"VOLM????", "VOLM030 "}},
        {"silence", [](tvsim::SimulatedTv& tv) { tv.NeverAnswer(true); }, {"window"}, {"VOLM????"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TvSession s;
        c.misbehave(s.tv);
        s.Pick(MenuEntryId::VolumeUp);
        EXPECT_EQ(WindowEnds(s.host.log), c.ends);
        EXPECT_EQ(s.tv.Received(), c.received);
        EXPECT_FALSE(s.app->Busy());
    }
}

// A TV whose accept comes late: each connection waits in its backlog for `delay` before the TV reads it, then
// gets one line for its command ("25" for a volume query, "OK" else) and is closed.
class SlowAcceptingTv {
public:
    explicit SlowAcceptingTv(milliseconds delay) : delay_(delay), listener_(tvsim::BindTcp("127.0.0.1", 0)) {
        // listen comes before the thread starts: from here on the kernel completes connections by
        // itself and queues them, so a client can connect and send while Serve is still asleep.
        listen(listener_.Get(), 4);
        // thread_ is started last and declared last, so the members that Serve uses are
        // constructed before it runs.
        thread_ = std::thread([this] { Serve(); });
    }
    ~SlowAcceptingTv() {
        // The order is needed: stop_ keeps the loop from another turn, shutdown makes a blocked
        // accept return with an error, and only then can join finish. Joining first would hang
        // when no further client connects.
        stop_ = true;
        shutdown(listener_.Get(), SHUT_RDWR);
        thread_.join();
    }
    SlowAcceptingTv(const SlowAcceptingTv&) = delete;
    SlowAcceptingTv& operator=(const SlowAcceptingTv&) = delete;

    [[nodiscard]] uint16_t Port() const { return tvsim::LocalPort(listener_.Get()); }
    [[nodiscard]] std::vector<std::string> Received() {
        // Copied under the lock, as the serving thread may be appending at the same moment.
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    void Serve() {
        while (!stop_) {
            std::this_thread::sleep_for(delay_);
            const int client = accept(listener_.Get(), nullptr, nullptr);
            if (client < 0) return;
            std::string frame;
            // Reading one byte at a time stops right after the ninth; a client that closes early
            // leaves a shorter frame.
            char c = 0;
            while (frame.size() < 9 && recv(client, &c, 1, 0) == 1) frame += c;
            {
                // Noted before the answer is sent, so a command whose reply the program has seen
                // is already in the list when the test asks. The inner block frees the lock before
                // the send.
                std::lock_guard lock(mutex_);
                received_.push_back(frame.substr(0, 8));
            }
            const std::string reply = frame.rfind("VOLM?", 0) == 0 ? "25\r" : "OK\r";
            // With MSG_NOSIGNAL a client that has hung up makes send fail instead of ending the
            // test process with SIGPIPE.
            send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(client);
        }
    }

    milliseconds delay_;
    tvsim::UniqueFd listener_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> received_;
    std::thread thread_;
};

// Back to back: the set follows the query as soon as the query's reply is in. A TV slow to accept still gets
// both, each on a connection of its own, one after the other.
TEST(Exchange, BackToBackStepsAgainstATvSlowToAccept) {
    // The 80 ms are well inside the 200 ms window, so a whole line should still cut both windows
    // short. This TV answers 25, and the set is 25 + 5 = 30.
    SlowAcceptingTv tv(milliseconds(80));
    Session s;
    s.StartInTray("127.0.0.1", tv.Port(), "TV");
    s.host.menuChoices = {MenuEntryId::VolumeUp};
    s.host.Post(MenuRequested{MouseButton::Right, {}});
    s.host.RunUntilIdle();
    EXPECT_EQ(tv.Received(), (std::vector<std::string>{"VOLM????", "VOLM030 "}));
    EXPECT_TRUE(s.host.Reports().empty());
    EXPECT_EQ(WindowEnds(s.host.log), (std::vector<std::string>{"at once", "at once"}));
}

TEST(Exchange, ResetInTheMiddleOfTheReplyIsSurvived) {
    TvSession s;
    s.tv.SetReply("VOLM????", "12345678\r");
    s.tv.ResetMidReply(true);
    // Pick gives -1 while the program runs on and the exit status once it has ended. A set after
    // the query would mean that the broken reply was taken for a volume.
    EXPECT_EQ(s.Pick(MenuEntryId::VolumeUp), -1) << "the program goes on";
    // The reset may overtake the half that went before it; either way that is no volume.
    EXPECT_EQ(s.tv.Received(), std::vector<std::string>{"VOLM????"});
    EXPECT_EQ(s.Notices(), std::vector<std::string>{kNoVolume});
    EXPECT_FALSE(s.app->Busy());
}

TEST(Exchange, RefusedConnectionGivesOneNoticeAndNothingSent) {
    TvSession s;
    s.Run([](App& app) { app.PortEdited(std::to_string(tvsim::ClosedPort())); });
    s.Pick(MenuEntryId::TvOff);
    EXPECT_EQ(s.Notices(), std::vector<std::string>{kConnectError});
    EXPECT_TRUE(s.host.StartsOf(TimerId::Exchange).empty()) << "no reply is waited for without a link";
    EXPECT_TRUE(s.app->TrayIconShown());
    EXPECT_FALSE(s.app->Busy());
}

TEST(Exchange, FieldsThatCannotMakeAConnection) {
    struct Case {
        const char* name;
        std::string address;
        std::string port;  // "tv": the simulated TV's own
    };
    // Each row spoils one field and leaves the other good, so the notice comes from that field.
    // Cut to 16 bits, 70000 would turn into 4464, and a lenient parser would take 10a for 10;
    // neither may lead to a connection attempt that the user is not told about.
    const Case cases[] = {
        {"empty address", "", "tv"},     {"port text with letters", "127.0.0.1", "10a"},
        {"port 0", "127.0.0.1", "0"},    {"port above 65535", "127.0.0.1", "70000"},
        {"empty port", "127.0.0.1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TvSession s;
        const std::string port = c.port == "tv" ? std::to_string(s.tv.Port()) : c.port;
        s.Run([&c, &port](App& app) {
            app.AddressEdited(c.address);
            app.PortEdited(port);
        });
        s.Pick(MenuEntryId::TvOff);
        EXPECT_EQ(s.Notices(), std::vector<std::string>{kConnectError});
        EXPECT_EQ(s.tv.ConnectionsAccepted(), 0);
        EXPECT_TRUE(s.app->TrayIconShown()) << "the program goes on";
    }
}

TEST(Exchange, UnresolvableAddressEndsTheProgramAfterItsNotice) {
    TvSession s;
    const std::string before = s.ReadSettings();
    s.Run([](App& app) {
        // The ending .invalid is reserved for names that do not exist, so the lookup fails
        // whatever network the test runs in.
        app.AddressEdited("kelvarin-tv.invalid");
        app.PortEdited("4660");
    });
    // Cleared so that the course below starts with this pick and holds nothing from the startup.
    s.host.log.clear();
    EXPECT_EQ(s.Pick(MenuEntryId::TvOff), 1);
    EXPECT_EQ(s.Notices(), std::vector<std::string>{kUnreachable});
    std::vector<std::string> course;
    // Keeps the lines on notices, the tray icon and the end, in their order; timer lines and the
    // like would only get in the way of the comparison.
    for (const std::string& line : s.host.log) {
        if (line.rfind("notice", 0) == 0 || line.rfind("event notice", 0) == 0 || line.rfind("icon", 0) == 0 ||
            line.rfind("end", 0) == 0) {
            course.push_back(line);
        }
    }
    EXPECT_EQ(course, (std::vector<std::string>{"notice " + kUnreachable, "event notice ended timed out", "notice over",
                                                "icon removed", "end 1"}))
        << "the program ends once the notice has";
    EXPECT_EQ(s.ReadSettings(), before) << "ended without saving";
    EXPECT_EQ(s.tv.ConnectionsAccepted(), 0);
}

TEST(Exchange, TheReplyWindowIsATimerNotALoop) {
    TvSession s;
    s.Pick(MenuEntryId::TvOff);
    ASSERT_TRUE(s.tv.WaitForCommands(1, milliseconds(2000)));
    // The 0.2 s are waited for in one go: a few turns of the host's loop, not one per poll.
    EXPECT_LE(s.host.LoopTurns(), 12);
    // Exactly one start: a loop that armed the timer again for each poll would add entries here.
    EXPECT_EQ(s.host.StartsOf(TimerId::Exchange), std::vector<uint32_t>{200});
}

TEST(SocketFunctions, ResolveConnectAndClose) {
    EXPECT_EQ(tcp::ResolveHostAddress("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(tcp::ResolveHostAddress("localhost"), "127.0.0.1");
    EXPECT_EQ(tcp::ResolveHostAddress("tv.invalid"), "");
    tcp::SocketHandle none = 0;
    tcp::Close(none);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(ConnectNow("127.0.0.1", tvsim::ClosedPort()), -1);
    tvsim::SimulatedTv tv;
    tcp::SocketHandle link = ConnectNow("127.0.0.1", tv.Port());
    ASSERT_GT(link, 0);
    EXPECT_EQ(tcp::Peek(link), 0) << "nothing has arrived yet, and the socket does not block";
    tcp::Close(link);
    EXPECT_EQ(link, 0);
}

TEST(SocketFunctions, WaitAndReadWhatArrivesUntilTheTvHangsUp) {
    tvsim::SimulatedTv tv;
    tv.CloseAfterAnswer(true);
    tcp::SocketHandle link = ConnectNow("127.0.0.1", tv.Port());
    ASSERT_GT(link, 0);
    std::string bytes;
    EXPECT_FALSE(tcp::WaitReadable(link, 0));
    EXPECT_EQ(tcp::ReceiveInto(link, bytes), -1) << "nothing is waiting yet";
    ASSERT_EQ(tcp::Send(link, "VOLM????\r"), 9);
    ASSERT_TRUE(tcp::WaitReadable(link, 2000));
    EXPECT_EQ(tcp::ReceiveInto(link, bytes), 3);
    EXPECT_EQ(bytes, "20\r");
    ASSERT_TRUE(tcp::WaitReadable(link, 2000)) << "the hang-up is something to read too";
    EXPECT_EQ(tcp::ReceiveInto(link, bytes), 0);
    EXPECT_EQ(bytes, "20\r") << "what came before is kept";
    tcp::Close(link);
}

// A TV whose connection queue is full takes no connection: the connect waits, holding nothing, until the
// exchange's deadline gives it up; its socket is closed and the user told.
TEST(Exchange, AConnectThatIsNeverTakenEndsAtItsBoundAndClosesItsSocket) {
    tvsim::NeverAcceptingServer server;
    Session s;
    s.StartInTray("127.0.0.1", server.Port());
    const std::size_t sockets = OpenSockets();
    s.host.Post(MenuEntryChosen{MenuEntryId::Mute, MenuSource::TrayDrawn});
    ASSERT_TRUE(s.host.RunUntil([&] { return s.host.Logged("watch socket connecting") == 1; }));
    EXPECT_EQ(s.host.StartsOf(TimerId::Exchange), std::vector<uint32_t>{tcp::kConnectTimeoutMs});
    EXPECT_EQ(OpenSockets(), sockets + 1);
    s.host.ComeDue(TimerId::Exchange);
    ASSERT_TRUE(s.host.RunUntil([&] { return !s.host.notices.empty(); }));
    EXPECT_EQ(s.host.notices[0].text, "Error connecting to TV.");
    EXPECT_EQ(OpenSockets(), sockets);
}

}  // namespace
}  // namespace kelvarin::testing
