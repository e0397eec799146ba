// The kelvarin-tvsim program: its port line, one line per command, and a clean stop on SIGINT and SIGTERM.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/line_program.h"
#include "tests/tvsim/raw_client.h"
#include "tools/tvsim/simulated_tv.h"
#include "tools/tvsim/socket_util.h"

namespace kelvarin::tvsim {
namespace {

using testing::kPatience;
using testing::RawClient;

// The program with its stdout on a pipe.
struct TvProgram : kelvarin::testing::LineProgram {
    // The patience goes on to LineProgram. A test that waits for a line which is seconds away
    // passes a longer one, as the warm-up test does with 10 seconds.
    explicit TvProgram(std::vector<std::string> args, std::chrono::milliseconds patience = kPatience)
        : LineProgram(KELVARIN_TVSIM_EXE, std::move(args), patience) {}
};

uint16_t PortOf(const std::string& line) {
    std::smatch match;
    const std::regex listening(R"(kelvarin-tvsim listening on 127\.0\.0\.1:(\d+))");
    if (!std::regex_match(line, match, listening)) return 0;
    return static_cast<uint16_t>(std::stoi(match[1].str()));
}

TEST(TvProgramTest, PrintsItsPortThenEachCommandAndStopsOnSignals) {
    // Each signal gets a program of its own, since the first one ends the process it is sent to.
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // Port 0 lets the system pick a free port, so tests running side by side do not collide;
        // the real one is read from the first line. The maximum of 100 is what makes VOLM100 below
        // acceptable, as the default is 60.
        TvProgram program({"--port", "0", "--volume", "25", "--max-volume", "100"});
        const std::string first = program.ReadLine();
        const uint16_t port = PortOf(first);
        ASSERT_NE(port, 0) << first;

        RawClient client(port);
        EXPECT_EQ(client.Ask("VOLM????"), "25\r");
        EXPECT_EQ(client.Ask("VOLM100 "), "OK\r");
        EXPECT_EQ(client.Ask("POWR0   "), "OK\r");
        // The three report lines are read after all three replies; they wait in the pipe in
        // command order. Each shows the state after its command, so VOLM100 already reports
        // 100/100. These are raw strings: the \r in them is a printed backslash and r, not a
        // carriage return.
        EXPECT_EQ(
            program.ReadLine(),
            R"("VOLM????" -> "25\r" | power on, RSPW 2, volume 25/100, mute off, input TV, channel TV 1, teletext off)");
        EXPECT_EQ(
            program.ReadLine(),
            R"("VOLM100 " -> "OK\r" | power on, RSPW 2, volume 100/100, mute off, input TV, channel TV 1, teletext off)");
        EXPECT_EQ(
            program.ReadLine(),
            R"("POWR0   " -> "OK\r" | power off, RSPW 2, volume 100/100, mute off, input TV, channel TV 1, teletext off)");

        // A client still connected does not hold the stop.
        program.Signal(signal);
        EXPECT_EQ(program.WaitForExit(), 0);
        // Either an orderly close or a reset will do here; what matters is that the connection did
        // not outlive the program.
        EXPECT_NE(client.WaitForEnd(), testing::Ending::kOpen);
    }
}

// Quotes and backslashes come out with a backslash before them, other unprintable bytes as \x and
// two upper-case hex digits: the line feed becomes \x0A and the byte 255 becomes \xFF. The CR ends
// the frame and is not shown as part of the command. The state after "power on" is left unchecked,
// as it has no bearing on escaping.
TEST(TvProgramTest, ShowsOddBytesEscaped) {
    TvProgram program({"--port", "0"});
    RawClient client(PortOf(program.ReadLine()));
    client.Send("a\"b\\\n\x01\xFF\r");
    EXPECT_EQ(client.ReadReply(), "ERR\r");
    EXPECT_TRUE(program.ReadLine().starts_with(R"("a\"b\\\x0A\x01\xFF" -> "ERR\r" | power on)"));
}

TEST(TvProgramTest, RejectsBadArguments) {
    // Most rows carry --port 0, so a row that is wrongly accepted starts on a free port and fails
    // the test by not exiting. Several rows sit just past a limit: 65536 for a port, volume 61
    // with the default maximum of 60, input 4 of three. Others are valid values without the option
    // they depend on, such as --mac without --wake-on-lan or --login without a password file.
    const std::vector<std::vector<std::string>> cases = {
        {"--port", "65536"},
        {"--port", "x"},
        {"--volume", "61"},
        {"--max-volume", "-1"},
        {"--port"},
        {"--colour", "red"},
        {"--bind", "not-an-address", "--port", "0"},
        {"--login", "admin", "--port", "0"},
        {"--split-prompts", "--port", "0"},
        {"--login", "admin", "--password-file", "/nonexistent/kelvarin-password", "--port", "0"},
        {"--login", "admin", "--password-file", "/dev/null", "--prompt-line-end", "tab", "--port", "0"},
        {"--rspw", "3", "--port", "0"},
        {"--rspw", "-1", "--port", "0"},
        {"--wake-after-ms", "-1", "--port", "0"},
        {"--wake-after-ms", "600001", "--port", "0"},
        {"--mac", "02:4B:56:00:00:01", "--port", "0"},
        {"--wol-port", "0", "--port", "0"},
        {"--wake-on-lan", "--mac", "02:4B:56:00:00", "--port", "0"},
        {"--wake-on-lan", "--wol-port", "65536", "--port", "0"},
        {"--inputs", "", "--port", "0"},
        {"--inputs", "HDMI 1,,PC", "--port", "0"},
        {"--inputs", "HDMI 1,", "--port", "0"},
        {"--inputs", "TV,HDMI 1", "--port", "0"},
        {"--inputs", "HDMI 1,DTV", "--port", "0"},
        {"--inputs", "PC,PC", "--port", "0"},
        {"--inputs", "1,2,3,4,5,6,7,8,9", "--port", "0"},
        {"--inputs", "HDMI\t1", "--port", "0"},
        {"--name", "", "--port", "0"},
        {"--name", "TV\rOK", "--port", "0"},
        {"--model", "A\nB", "--port", "0"},
        {"--software", "", "--port", "0"},
        {"--standby", "yes", "--port", "0"},
        {"--warm-up-ms", "-1", "--port", "0"},
        {"--warm-up-ms", "600001", "--port", "0"},
        {"--off-network-ms", "x", "--port", "0"},
        {"--input", "9", "--port", "0"},
        {"--input", "-1", "--port", "0"},
        {"--input", "4", "--inputs", "HDMI 1,HDMI 2,PC", "--port", "0"},
    };
    for (const auto& args : cases) {
        // The row with a lone --port has no second element, hence the size check.
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
        TvProgram program(args);
        const int status = program.WaitForExit();
        EXPECT_NE(status, 0);
        // A process's own exit status lies between 0 and 255, so -1 cannot be a refusal by the
        // program and must not pass as one.
        EXPECT_NE(status, -1);
        // Nothing on stdout means the refusal came before the port line, so a caller waiting for
        // that line cannot mistake the run for a start.
        EXPECT_EQ(program.ReadLine(), "");
    }
}

TEST(TvProgramTest, AsksForTheLoginFromItsPasswordFileAndNeverPrintsThePassword) {
    // mkstemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char path[] = "/tmp/kelvarin-tvsim-password-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // The file ends in a newline but the client logs in without one, which checks that the line
    // end is not taken as part of the password.
    const std::string content = "pw-in-file-42\n";
    ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(fd);
    TvProgram program({"--port", "0", "--login", "admin", "--password-file", path, "--prompt-line-end", "cr"});
    const uint16_t port = PortOf(program.ReadLine());
    // Removed once the port line has arrived. The login further down still succeeds, so the
    // program has to read the file before it prints its port. Removing it ahead of the assertion
    // keeps a failed start from leaving it behind.
    unlink(path);
    ASSERT_NE(port, 0);
    RawClient wrong(port);
    // Name and password go out together without waiting for the prompts. With --prompt-line-end cr
    // each prompt ends in CR, which gives the exact byte sequence expected below.
    wrong.Send("admin\rpw-wrong\r");
    EXPECT_EQ(wrong.WaitForEnd(), testing::Ending::kClosed);
    EXPECT_EQ(wrong.Received(), "Login:\rPassword:\rERR\r");
    EXPECT_EQ(program.ReadLine(), R"(login "admin" refused: wrong name or password)");
    RawClient right(port);
    right.Send("admin\rpw-in-file-42\r");
    // ReadReply would stop at the CR after "Login:", so the read goes by length: 7 bytes for the
    // name prompt, 10 for the password prompt and 3 for OK, 20 in all.
    EXPECT_EQ(right.ReadBytes(std::string("Login:\rPassword:\rOK\r").size()), "Login:\rPassword:\rOK\r");
    EXPECT_EQ(right.Ask("MUTE1   "), "OK\r");
    EXPECT_EQ(program.ReadLine(), R"(login "admin" accepted)");
    EXPECT_TRUE(program.ReadLine().starts_with(R"("MUTE1   " -> "OK\r" | power on)"));
    program.Signal(SIGTERM);
    EXPECT_EQ(program.WaitForExit(), 0);
}

// Follows one TV through its whole cycle: standby, a magic packet, 100 ms of starting, 1000 ms of
// warming up, on, and off again. The report lines pace the test, since each one read shows that
// the TV has reached that stage.
TEST(TvProgramTest, RunsTheTvItsOptionsDescribe) {
    TvProgram program({"--port",
                       "0",
                       "--standby",
                       "--rspw",
                       "0",
                       "--wake-on-lan",
                       "--wol-port",
                       "0",
                       "--mac",
                       "34-f6-2d-01-02-03",
                       "--wake-after-ms",
                       "100",
                       "--warm-up-ms",
                       "1000",
                       "--inputs",
                       "HDMI 1,HDMI 2,PC",
                       "--name",
                       "Living room",
                       "--model",
                       "LC-40X",
                       "--software",
                       "U2.03"});
    const uint16_t port = PortOf(program.ReadLine());
    ASSERT_NE(port, 0);
    std::smatch match;
    const std::string second = program.ReadLine();
    ASSERT_TRUE(std::regex_match(
        second, match,
        std::regex(R"(kelvarin-tvsim wakes on a magic packet for 34:F6:2D:01:02:03 on 127\.0\.0\.1:(\d+) \(UDP\))")))
        << second;
    // The UDP port was given as 0 too, so the number to send to is known from this second line
    // alone.
    const auto wakeOnLanPort = static_cast<uint16_t>(std::stoi(match[1].str()));
    // With RSPW 0 a TV in standby refuses connections, although its port number has already been
    // printed.
    EXPECT_EQ(testing::ConnectError(port), ECONNREFUSED);

    const std::string asleep = "power off, RSPW 0, volume 20/60, mute off, input TV, channel TV 1, teletext off";
    testing::SendDatagram(wakeOnLanPort, "wake up");
    EXPECT_EQ(program.ReadLine(), "datagram ignored: no magic packet for 34:F6:2D:01:02:03 | " + asleep);
    // The address was given in lower case with dashes and is printed in upper case with colons;
    // the packet carries the same six bytes. It is 6 + 16 * 6 = 102 bytes long.
    testing::SendDatagram(wakeOnLanPort, testing::MagicPacket({0x34, 0xF6, 0x2D, 0x01, 0x02, 0x03}));
    EXPECT_EQ(program.ReadLine(),
              "magic packet received: starting | power starting, RSPW 0, volume 20/60, mute off, input TV, channel "
              "TV 1, teletext off");
    const std::string onTv = "RSPW 0, volume 20/60, mute off, input TV, channel TV 1, teletext off";
    EXPECT_EQ(program.ReadLine(), "started | power warming up, " + onTv);
    // Connecting has to wait for the "started" line, because the port is closed until then. The
    // next two commands must both arrive within the 1000 ms warm-up, where POWR? already reads 1
    // but other commands get ERR.
    RawClient client(port);
    EXPECT_EQ(client.Ask("TVNM1   "), "ERR\r");
    EXPECT_EQ(client.Ask("POWR?   "), "1\r");
    EXPECT_EQ(program.ReadLine(), R"("TVNM1   " -> "ERR\r" | power warming up, )" + onTv);
    EXPECT_EQ(program.ReadLine(), R"("POWR?   " -> "1\r" | power warming up, )" + onTv);
    EXPECT_EQ(program.ReadLine(), "warmed up | power on, " + onTv);

    EXPECT_EQ(client.Ask("TVNM1   "), "Living room\r");
    EXPECT_EQ(client.Ask("MNRD1   "), "LC-40X\r");
    EXPECT_EQ(client.Ask("SWVN1   "), "U2.03\r");
    EXPECT_EQ(client.Ask("IAVD3   "), "OK\r");
    EXPECT_EQ(client.Ask("IAVD4   "), "ERR\r");
    EXPECT_EQ(client.Ask("RCKY44  "), "OK\r");
    EXPECT_EQ(client.Ask("POWR0   "), "OK\r");
    // Skips the lines of the three name, model and software queries, whose replies were checked
    // above.
    for (int i = 0; i < 3; ++i) program.ReadLine();
    // IAVD3 selects the third name in --inputs, which is PC. IAVD4 has no input to select and
    // leaves PC showing.
    const std::string onPc = "RSPW 0, volume 20/60, mute off, input PC, channel TV 1, teletext off";
    EXPECT_EQ(program.ReadLine(), R"("IAVD3   " -> "OK\r" | power on, )" + onPc);
    EXPECT_EQ(program.ReadLine(), R"("IAVD4   " -> "ERR\r" | power on, )" + onPc);
    EXPECT_EQ(program.ReadLine(), R"("RCKY44  " -> "OK\r" (key 44, OK) | power on, )" + onPc);
    EXPECT_EQ(program.ReadLine(), R"("POWR0   " -> "OK\r" | power off, )" + onPc);
    // RSPW is still 0, so POWR0 closes the port again just as in the first standby.
    EXPECT_EQ(testing::ConnectError(port), ECONNREFUSED);
    program.Signal(SIGTERM);
    EXPECT_EQ(program.WaitForExit(), 0);
}

TEST(TvProgramTest, StandbyAndTheFewCommandsModel) {
    {
        // No --rspw is given, and the default of 2 keeps the port open in standby, so the client
        // can connect and turn the TV on.
        TvProgram program({"--port", "0", "--standby"});
        RawClient client(PortOf(program.ReadLine()));
        EXPECT_EQ(client.Ask("POWR?   "), "0\r");
        EXPECT_EQ(client.Ask("RSPW?   "), "2\r");
        EXPECT_EQ(client.Ask("POWR1   "), "OK\r");
        EXPECT_EQ(client.Ask("POWR?   "), "1\r");
    }
    {
        // This model answers ERR to queries yet still takes settings and keys, so the effect of
        // MUTE0 has to be read from the report line. It toggles: mute is off at the start and on
        // afterwards.
        TvProgram program({"--port", "0", "--few-commands"});
        RawClient client(PortOf(program.ReadLine()));
        EXPECT_EQ(client.Ask("POWR?   "), "ERR\r");
        EXPECT_EQ(client.Ask("VOLM????"), "ERR\r");
        EXPECT_EQ(client.Ask("MUTE0   "), "OK\r");
        EXPECT_EQ(client.Ask("RCKY33  "), "OK\r");
        EXPECT_EQ(client.Ask("POWR1   "), "OK\r");
        program.ReadLine();
        program.ReadLine();
        EXPECT_EQ(
            program.ReadLine(),
            R"("MUTE0   " -> "OK\r" | power on, RSPW 2, volume 20/60, mute on, input TV, channel TV 1, teletext off)");
    }
}

// The program's warm-up is the TVs' own unless told otherwise: POWR? reads 1 at once, commands wait.
TEST(TvProgramTest, WarmsUpForSecondsByDefaultAndStartsOnTheInputItIsGiven) {
    TvProgram program({"--port", "0", "--standby", "--inputs", "HDMI 1,HDMI 2,PC", "--input", "3"},
                      std::chrono::seconds(10));
    RawClient client(PortOf(program.ReadLine()));
    EXPECT_EQ(client.Ask("POWR1   "), "OK\r");
    EXPECT_EQ(client.Ask("POWR?   "), "1\r");
    EXPECT_EQ(client.Ask("IAVD?   "), "ERR\r");
    const std::string rest = "RSPW 2, volume 20/60, mute off, input PC, channel TV 1, teletext off";
    EXPECT_EQ(program.ReadLine(), R"("POWR1   " -> "OK\r" | power warming up, )" + rest);
    // Drops the lines for POWR? and IAVD?, so that the next one read is the end of the warm-up.
    program.ReadLine();
    program.ReadLine();
    // The clock starts after part of the warm-up has passed, so the measured time is shorter than
    // the real one, and the one-second bound leaves room for that.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(program.ReadLine(), "warmed up | power on, " + rest);
    EXPECT_GT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1)) << "a default of a few seconds";
    EXPECT_EQ(client.Ask("IAVD?   "), "3\r");
}

TEST(TvProgramTest, LeavesTheNetworkForAWhileOnSigusr1) {
    TvProgram program({"--port", "0", "--off-network-ms", "500"});
    const uint16_t port = PortOf(program.ReadLine());
    RawClient before(port);
    EXPECT_EQ(before.Ask("MUTE1   "), "OK\r");
    program.ReadLine();
    program.Signal(SIGUSR1);
    const std::string rest = "RSPW 2, volume 20/60, mute on, input TV, channel TV 1, teletext off";
    // Waiting for this line first ensures the TV has left before the connection is examined. The
    // refused connect below must then happen within the 500 ms.
    EXPECT_EQ(program.ReadLine(), "off the network for 500 ms | power on, " + rest);
    EXPECT_EQ(before.WaitForEnd(), testing::Ending::kReset);
    EXPECT_EQ(testing::ConnectError(port), ECONNREFUSED);
    EXPECT_EQ(program.ReadLine(), "back on the network | power on, " + rest);
    RawClient after(port);
    // Mute was set before the absence and is still on, so going off the network keeps the state,
    // and the port number stays the same.
    EXPECT_EQ(after.Ask("MUTE?   "), "1\r");
    program.Signal(SIGTERM);
    EXPECT_EQ(program.WaitForExit(), 0);
}

TEST(TvProgramTest, EndsWithStatus1WhenTheWakeOnLanPortIsTaken) {
    // Keeps the UDP port bound until the test ends, so the program's own bind to it must fail.
    const UniqueFd holder = BindUdp("127.0.0.1", 0);
    TvProgram program({"--port", "0", "--wake-on-lan", "--wol-port", std::to_string(LocalPort(holder.Get()))});
    EXPECT_EQ(program.WaitForExit(), 1);
    // The TCP port could be bound, but no port line may appear when another part of the start
    // fails.
    EXPECT_EQ(program.ReadLine(), "");
}

TEST(TvProgramTest, ListensOnTheGivenPort) {
    // Held bound for the test's life: a port let go at once could be taken by another process before the
    // program binds it, and the client would talk to that. Holder and program both set SO_REUSEADDR, so the
    // program may bind beside the holder while no other process's ephemeral pick takes the port.
    const UniqueFd holder = BindTcp("127.0.0.1", 0);
    const uint16_t port = LocalPort(holder.Get());
    TvProgram program({"--port", std::to_string(port)});
    // Compares the complete line, so a program that ignored --port and chose another port would
    // fail here.
    EXPECT_EQ(program.ReadLine(), "kelvarin-tvsim listening on 127.0.0.1:" + std::to_string(port));
    RawClient client(port);
    EXPECT_EQ(client.Ask("POWR?   "), "1\r");
}

}  // namespace
}  // namespace kelvarin::tvsim
