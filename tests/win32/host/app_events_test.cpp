// The App's events and the requests of the App's that Windows dispatches messages inside: what arrives during
// a request waits for its end and for one wake of the message loop, and every event keeps its order.
#include "platform/win32/app_events.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvarin::win32 {
namespace {

struct Events : ::testing::Test {
    std::string delivered;
    int wakes = 0;
    AppEvents events{[this] { ++wakes; }};

    AppEvents::Event Mark(char name) {
        return [this, name] { delivered += name; };
    }
};

TEST_F(Events, FromTheMessageLoopTheyGoAtOnce) {
    events.Deliver(Mark('a'));
    events.Deliver(Mark('b'));
    EXPECT_EQ(delivered, "ab");
    EXPECT_EQ(wakes, 0);
}

TEST_F(Events, DuringARequestTheyWaitForItsEndAndTheWake) {
    {
        const AppEvents::Request outer(events);
        events.Deliver(Mark('a'));
        {
            const AppEvents::Request inner(events);
            events.Deliver(Mark('b'));
        }
        EXPECT_EQ(wakes, 0) << "the outer request still runs";
        events.DeliverWaiting();
        EXPECT_EQ(delivered, "") << "a wake that comes inside a request delivers nothing";
    }
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(delivered, "") << "the request's end only wakes the message loop";
    // What arrives before the wake is handled queues behind, without a second wake.
    events.Deliver(Mark('c'));
    EXPECT_EQ(wakes, 1);
    events.DeliverWaiting();
    EXPECT_EQ(delivered, "abc");
    events.Deliver(Mark('d'));
    EXPECT_EQ(delivered, "abcd") << "with nothing waiting, events go at once again";
}

TEST_F(Events, AnEventThatMakesARequestKeepsWhatArrivesInItBehindTheOthers) {
    {
        const AppEvents::Request request(events);
        events.Deliver([this] {
            delivered += 'a';
            const AppEvents::Request inner(events);
            events.Deliver(Mark('c'));
            delivered += 'A';
        });
        events.Deliver(Mark('b'));
    }
    events.DeliverWaiting();
    EXPECT_EQ(delivered, "aAbc");
    EXPECT_EQ(wakes, 2) << "the inner request's end wakes the loop again; that wake finds nothing";
    events.DeliverWaiting();
    EXPECT_EQ(delivered, "aAbc");
}

TEST_F(Events, AModalLoopInsideAnEventDeliversTheRest) {
    // A message box opened by the first event dispatches the wake that the second one's arrival posted.
    {
        const AppEvents::Request request(events);
        events.Deliver([this] {
            delivered += 'a';
            events.Deliver(Mark('c'));
            events.DeliverWaiting();
            delivered += 'A';
        });
        events.Deliver(Mark('b'));
    }
    events.DeliverWaiting();
    EXPECT_EQ(delivered, "abcA");
}

}  // namespace
}  // namespace kelvarin::win32
