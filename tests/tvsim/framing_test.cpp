// Frames cut or joined by TCP, frames of the wrong length, endless input, and what the history records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tvsim/raw_client.h"
#include "tools/tvsim/frame_splitter.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::tvsim {
namespace {

using testing::kPatience;
using testing::RawClient;

// Frames keep their CR, and Pending counts the bytes after the last one: "VOLM030 \rVOL" gives one
// frame and 3 pending. A lone CR makes a frame of its own, and LF does not end one.
TEST(FrameSplitterTest, FramesEndAtEachCrWhateverTheChunks) {
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        std::vector<std::string> frames;
        std::size_t pending;
    };
    const std::vector<Case> cases = {
        {"one frame", {"POWR0   \r"}, {"POWR0   \r"}, 0},
        {"byte by byte", {"V", "O", "L", "M", "?", " ", " ", " ", "\r"}, {"VOLM?   \r"}, 0},
        {"two joined", {"MUTE1   \rMUTE2   \r"}, {"MUTE1   \r", "MUTE2   \r"}, 0},
        {"split across the CR", {"MUTE1   ", "\rMUTE", "2   \r"}, {"MUTE1   \r", "MUTE2   \r"}, 0},
        {"partial frame left", {"VOLM030 \rVOL"}, {"VOLM030 \r"}, 3},
        {"empty frames", {"\r\r"}, {"\r", "\r"}, 0},
        {"LF is an ordinary byte", {"\nPOWR?   \r"}, {"\nPOWR?   \r"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameSplitter splitter;
        std::vector<std::string> frames;
        for (const std::string& chunk : c.chunks) {
            for (std::string& frame : splitter.Feed(chunk)) frames.push_back(std::move(frame));
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(splitter.Pending(), c.pending);
    }
}

TEST(FrameSplitterTest, InputWithoutCrStaysBounded) {
    FrameSplitter splitter;
    // One chunk just fits below the limit and two do not, so from the second round on the splitter
    // has to drop bytes to stay under it.
    const std::string garbage(FrameSplitter::kMaxPendingBytes - 1, 'x');
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(splitter.Feed(garbage).empty());
        ASSERT_LT(splitter.Pending(), FrameSplitter::kMaxPendingBytes);
    }
    // What comes after the drop is framed as usual.
    const std::vector<std::string> frames = splitter.Feed("POWR?   \rPOWR?   \r");
    ASSERT_EQ(frames.size(), 2U);
    // Some garbage may still be pending when the CR arrives, so the first frame is checked by its
    // ending and its size. The second must be intact, which shows that the CR brought the framing
    // back in step.
    EXPECT_TRUE(frames[0].ends_with("POWR?   \r"));
    EXPECT_LE(frames[0].size(), FrameSplitter::kMaxPendingBytes);
    EXPECT_EQ(frames[1], "POWR?   \r");
}

// The TV is declared before the client because the client's initializer needs its port. Members
// are destroyed in reverse order, so the client goes away first.
class TvFramingTest : public ::testing::Test {
protected:
    SimulatedTv tv;
    RawClient client{tv.Port()};
};

// TCP may still join some of these writes, and the result must be the same either way: one
// command, one reply.
TEST_F(TvFramingTest, ACommandInPiecesIsAnsweredOnceComplete) {
    client.Send("VOL");
    client.Send("M03");
    client.Send("0 ");
    client.Send("\r");
    EXPECT_EQ(client.ReadReply(), "OK\r");
    EXPECT_EQ(tv.Received(), std::vector<std::string>{"VOLM030 "});
    EXPECT_EQ(tv.State().volume, 30);
}

TEST_F(TvFramingTest, JoinedCommandsAreAnsweredInOrder) {
    client.Send("VOLM040 \rVOLM????\rMUTE1   \rMUTE?   \r");
    // The 11 bytes are the four replies together: 3 for OK, 3 for 40, 3 for OK and 2 for 1, each
    // with its CR.
    EXPECT_EQ(client.ReadBytes(11), "OK\r40\rOK\r1\r");
    EXPECT_EQ(tv.Received(), (std::vector<std::string>{"VOLM040 ", "VOLM????", "MUTE1   ", "MUTE?   "}));
}

// RawFrames keeps the CR and Received leaves it off. Frames of the wrong length, such as "VOLM?",
// are recorded and counted by WaitForCommands too. The last check spells the first frame in hex,
// so padding and CR are compared as bytes.
TEST_F(TvFramingTest, HistoryHoldsTheFramesByteForByte) {
    client.Send("POWR0   \r");
    client.Send("VOLM?\r");
    client.Send("x\ny\r");
    ASSERT_TRUE(tv.WaitForCommands(3, kPatience));
    EXPECT_EQ(tv.RawFrames(), (std::vector<std::string>{"POWR0   \r", "VOLM?\r", "x\ny\r"}));
    EXPECT_EQ(tv.Received(), (std::vector<std::string>{"POWR0   ", "VOLM?", "x\ny"}));
    EXPECT_EQ(tv.RawFrames()[0], std::string("\x50\x4F\x57\x52\x30\x20\x20\x20\x0D"));
}

// The 100000 bytes add no frame of their own, so the history holds two: the joined one answered
// with ERR, and the query after it.
TEST_F(TvFramingTest, EndlessInputWithoutCrIsDroppedAndTheConnectionGoesOn) {
    client.Send(std::string(100000, 'x'));
    client.Send("POWR?   \r");
    // The tail of the garbage and the command make one frame of the wrong length.
    EXPECT_EQ(client.ReadReply(), "ERR\r");
    EXPECT_EQ(client.Ask("POWR?   "), "1\r");
    ASSERT_EQ(tv.RawFrames().size(), 2U);
    EXPECT_LE(tv.RawFrames()[0].size(), FrameSplitter::kMaxPendingBytes);
}

TEST_F(TvFramingTest, ClearedHistoryCountsAgainFromZero) {
    EXPECT_EQ(client.Ask("POWR?   "), "1\r");
    EXPECT_EQ(client.Ask("VOLM????"), "20\r");
    EXPECT_TRUE(tv.WaitForCommands(2, kPatience));
    tv.ClearReceived();
    EXPECT_TRUE(tv.Received().empty());
    // A zero timeout only looks at the present count, which must have gone back to 0 with the
    // history. Without that, the two earlier commands would satisfy this wait.
    EXPECT_FALSE(tv.WaitForCommands(1, std::chrono::milliseconds(0)));
    EXPECT_EQ(client.Ask("MUTE?   "), "2\r");
    EXPECT_TRUE(tv.WaitForCommands(1, kPatience));
    EXPECT_EQ(tv.Received(), std::vector<std::string>{"MUTE?   "});
}

TEST_F(TvFramingTest, WaitForCommandsGivesUpWhenTooFewCame) {
    client.Send("POWR?   \r");
    EXPECT_FALSE(tv.WaitForCommands(2, std::chrono::milliseconds(50)));
    EXPECT_TRUE(tv.WaitForCommands(1, kPatience));
}

TEST(TvHistoryTest, KeepsTheLatestFramesOnly) {
    SimulatedTv tv;
    RawClient client(tv.Port());
    // Five more frames than the history holds. The first five differ from the rest, so a POWR? at
    // the front proves that the oldest were dropped.
    const std::size_t total = SimulatedTv::kHistoryLimit + 5;
    std::string batch;
    for (std::size_t i = 0; i < total; ++i) batch += i < 5 ? "MUTE1   \r" : "POWR?   \r";
    client.Send(batch);
    // The wait is for the total, which is more than is kept, so the count has to go on after old
    // frames are discarded.
    ASSERT_TRUE(tv.WaitForCommands(total, std::chrono::seconds(20)));
    const std::vector<std::string> received = tv.Received();
    ASSERT_EQ(received.size(), SimulatedTv::kHistoryLimit);
    EXPECT_EQ(received.front(), "POWR?   ");
}

}  // namespace
}  // namespace kelvarin::tvsim
