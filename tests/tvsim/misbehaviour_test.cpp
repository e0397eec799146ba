// Each way the simulated TV can be told to misbehave, as a bare client on loopback sees it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/tvsim/raw_client.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::tvsim {
namespace {

using std::chrono::milliseconds;
using testing::Ending;
using testing::kPatience;
using testing::RawClient;

// Each test starts with a new TV in its default state, so a fault switched on in one does not
// carry over to the next.
class TvMisbehaviourTest : public ::testing::Test {
protected:
    SimulatedTv tv;
    RawClient client{tv.Port()};
};

TEST_F(TvMisbehaviourTest, AnswerAfterHoldsTheReplyBack) {
    tv.AnswerAfter(milliseconds(150));
    // The clock starts before the command is sent and only a lower bound is checked, so a slow
    // machine cannot fail the test.
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_EQ(client.Ask("VOLM????"), "20\r");
    EXPECT_GE(std::chrono::steady_clock::now() - sent, milliseconds(150));

    tv.AnswerAfter(milliseconds(0));
    EXPECT_EQ(client.Ask("MUTE?   "), "2\r");
}

TEST_F(TvMisbehaviourTest, AnswerInTwoReadsSendsTwoSegmentsApart) {
    // The gap is wide enough for a busy machine to read the first half before the second comes.
    tv.AnswerInTwoReads(true, milliseconds(200));
    client.Send("VOLM????\r");
    const std::string first = client.ReadOnce();
    const auto firstCame = std::chrono::steady_clock::now();
    const std::string second = client.ReadOnce();
    EXPECT_EQ(first, "2");
    EXPECT_EQ(second, "0\r");
    // Half of the 200 ms is enough here, because the clock starts after the first read has
    // returned, which may be some time after that byte was sent.
    EXPECT_GE(std::chrono::steady_clock::now() - firstCame, milliseconds(100));

    tv.AnswerInTwoReads(false);
    client.Send("VOLM????\r");
    EXPECT_EQ(client.ReadOnce(), "20\r");
}

TEST_F(TvMisbehaviourTest, AnswerOneByteSendsOnlyTheFirstByte) {
    tv.AnswerOneByte(true);
    client.Send("VOLM????\r");
    client.Send("POWR?   \r");
    // Both commands must have been read before the bytes are judged. "20\r" gives 2 and "1\r"
    // gives 1, so 21 means that nothing followed the first 2.
    ASSERT_TRUE(tv.WaitForCommands(2, kPatience));
    // The first byte of each reply and nothing in between: the rest of the first never came.
    EXPECT_EQ(client.ReadBytes(2), "21");

    tv.AnswerOneByte(false);
    EXPECT_EQ(client.Ask("POWR?   "), "1\r");
}

TEST_F(TvMisbehaviourTest, AnswerErrToRejectsThatCommandOnlyAndLeavesTheState) {
    tv.AnswerErrTo("VOLM????");
    tv.AnswerErrTo("VOLM030 ");
    EXPECT_EQ(client.Ask("VOLM????"), "ERR\r");
    EXPECT_EQ(client.Ask("VOLM030 "), "ERR\r");
    EXPECT_EQ(client.Ask("VOLM?   "), "20\r");
    EXPECT_EQ(tv.State().volume, 20);

    tv.ClearReplies();
    EXPECT_EQ(client.Ask("VOLM????"), "20\r");
}

// A canned reply is sent as given and the command is not carried out: VOLM030 gets OK, yet the
// volume stays at 20.
TEST_F(TvMisbehaviourTest, CannedRepliesReplaceTheAnswer) {
    tv.SetReply("VOLM????", "101\r");
    tv.SetReply("VOLM030 ", "OK\r");
    tv.SetReply("MUTE?   ", "1\r\n");
    EXPECT_EQ(client.Ask("VOLM????"), "101\r");
    EXPECT_EQ(client.Ask("VOLM030 "), "OK\r");
    EXPECT_EQ(tv.State().volume, 20);
    // This reply runs one byte past its CR, so it is read by count to include the LF.
    client.Send("MUTE?   \r");
    EXPECT_EQ(client.ReadBytes(3), "1\r\n");
}

TEST_F(TvMisbehaviourTest, AnEmptyCannedReplyMeansSilenceOnThatCommand) {
    tv.SetReply("POWR0   ", "");
    client.Send("POWR0   \r");
    // The answer 1 shows that POWR0 was not carried out, unlike under NeverAnswer, where the
    // command still takes effect. The received bytes then prove that it got no reply.
    EXPECT_EQ(client.Ask("POWR?   "), "1\r");
    EXPECT_EQ(client.Received(), "1\r");
}

TEST_F(TvMisbehaviourTest, CloseAfterAnswerEndsTheConnectionInOrder) {
    tv.CloseAfterAnswer(true);
    EXPECT_EQ(client.Ask("POWR?   "), "1\r");
    EXPECT_EQ(client.WaitForEnd(), Ending::kClosed);
    EXPECT_TRUE(tv.WaitForOpenConnections(0, kPatience));

    tv.CloseAfterAnswer(false);
    RawClient next(tv.Port());
    EXPECT_EQ(next.Ask("POWR?   "), "1\r");
    // A second question on the same connection is needed, because the first would be answered even
    // if the TV still closed afterwards.
    EXPECT_EQ(next.Ask("POWR?   "), "1\r");
    EXPECT_EQ(next.Ended(), Ending::kOpen);
}

// The client gets the first byte of "20\r" and then a reset, which it must be able to tell apart
// from an orderly close.
TEST_F(TvMisbehaviourTest, ResetMidReplySendsPartThenResets) {
    tv.ResetMidReply(true);
    client.Send("VOLM????\r");
    EXPECT_EQ(client.WaitForEnd(), Ending::kReset);
    EXPECT_EQ(client.Received(), "2");
    EXPECT_TRUE(tv.WaitForOpenConnections(0, kPatience));
}

TEST_F(TvMisbehaviourTest, NeverAnswerReadsButStaysSilentAndOpen) {
    tv.NeverAnswer(true);
    client.Send("VOLM????\r");
    client.Send("POWR0   \r");
    ASSERT_TRUE(tv.WaitForCommands(2, kPatience));
    // A reply to the first would have been written before the second was read.
    EXPECT_TRUE(client.NothingWaiting());
    EXPECT_EQ(tv.OpenConnections(), 1);
    EXPECT_EQ(tv.Received(), (std::vector<std::string>{"VOLM????", "POWR0   "}));
    EXPECT_FALSE(tv.State().power) << "the command is carried out, only the answer is missing";

    tv.NeverAnswer(false);
    // The 0 comes from the POWR0 sent during the silence, and the connection is still the same
    // one.
    EXPECT_EQ(client.Ask("POWR?   "), "0\r");
}

TEST_F(TvMisbehaviourTest, LateAnswerInTwoWritesAfterTheClientsPause) {
    // A reply that starts within a client's 0.2 s pause and ends after it.
    tv.AnswerAfter(milliseconds(100));
    tv.AnswerInTwoReads(true, milliseconds(200));
    client.Send("POWR?   \r");
    EXPECT_EQ(client.ReadOnce(), "1");
    EXPECT_EQ(client.ReadOnce(), "\r");
}

// With all three set, only the first byte of "2\r" is sent. If the split had won, the CR would
// have followed after 10 ms; waiting for the end makes sure it did not.
TEST_F(TvMisbehaviourTest, OneByteWinsOverTwoWritesAndTheCloseStillFollows) {
    tv.AnswerOneByte(true);
    tv.AnswerInTwoReads(true, milliseconds(10));
    tv.CloseAfterAnswer(true);
    client.Send("MUTE?   \r");
    EXPECT_EQ(client.WaitForEnd(), Ending::kClosed);
    EXPECT_EQ(client.Received(), "2");
}

}  // namespace
}  // namespace kelvarin::tvsim
