/*
 * Turns the TV on and moves it to the PC's input as a chain of steps. Start sets the deadline and
 * the first step, Try queues a command that sends the current step, and Answered picks the next
 * step, finishes, or hands over to Failed, which sets the timer whose tick leads back to Try. The
 * step is kept between tries, so a retry resumes where the chain stood. The run number marks
 * callbacks of an earlier start as stale.
 */
#include "core/follow/turn_on.h"

#include "core/commands/outcome_notices.h"
#include "core/follow/tv_number_reply.h"

namespace kelvarin {
namespace {

// An empty or shorter reply compares unequal, so no answer counts as not taken.
bool Took(const std::string& reply) { return reply.compare(0, 2, "OK") == 0; }

std::string NotOnText() {
    return "Your TV did not answer for " + std::to_string(static_cast<int>(kTurnOnSeconds)) +
           " seconds, so it was not turned on for this PC.";
}

std::string NoInputText(uint8_t input) {
    return "Your TV was turned on, but it did not switch to input " + std::to_string(input) + " within " +
           std::to_string(static_cast<int>(kTurnOnSeconds)) + " seconds.";
}

}  // namespace

TurnOn::TurnOn(EventLoop& loop, CommandQueue& queue, ExchangeSteps& steps, PowerOn& powerOn)
    : loop_(loop), queue_(queue), steps_(steps), powerOn_(powerOn) {}

void TurnOn::Start(const FollowPcOptions& options) {
    Stop();
    options_ = options;
    deadline_ = loop_.Clock() + kTurnOnSeconds;
    // Without a guard there is nothing to ask, and the chain opens with POWR1.
    step_ = options.onlyWhenShowingPc && options.pcInput != kNoInput ? Step::AskPower : Step::PowerOn;
    Try();
}

void TurnOn::Stop() {
    // Tries and replies still out carry the old number and then merely pass on their turn.
    ++run_;
    step_ = Step::Done;
    loop_.StopTimer(TimerId::PcFollow);
}

void TurnOn::RetryDue() {
    if (Underway()) Try();
}

void TurnOn::Try() {
    const bool queued = queue_.Run([this, run = run_](const Done& turn) {
        if (run != run_) {
            turn();
            return;
        }
        Go(step_, turn);
    });
    // Eight commands already wait: this try is lost, the next one comes.
    if (!queued) loop_.StartTimer(TimerId::PcFollow, kTurnOnRetryMs);
}

std::string TurnOn::Command(Step step) const {
    switch (step) {
        case Step::AskPower:
            return "POWR?   ";
        case Step::AskInput:
            return "IAVD?   ";
        case Step::PowerOn:
            return "POWR1   ";
        case Step::SwitchInput:
            return "IAVD" + std::to_string(options_.pcInput);
        case Step::Done:
            break;
    }
    return {};
}

void TurnOn::Go(Step step, const Done& turn) {
    // Stored before sending, so that a retry repeats this same step: once POWR1 is taken, later
    // tries send the input switch alone.
    step_ = step;
    steps_.Send(Command(step), Telling::Silently, turn,
                [this, step, run = run_](const std::string& reply, const Done& next) {
                    if (run != run_) {
                        next();
                        return;
                    }
                    Answered(step, reply, next);
                });
}

void TurnOn::Answered(Step step, const std::string& reply, const Done& turn) {
    const TvNumberReply number = ReadNumberReply(reply);
    switch (step) {
        case Step::AskPower:
            if (number.kind == TvNumberReply::Kind::Nothing) {
                powerOn_.SendWakeUp();
                Failed(turn);
                return;
            }
            // In standby, or it cannot tell: nobody watches what it would show. A TV that the packet above woke
            // is asked what it shows all the same: nothing tells it from one whose network was not back yet.
            Go(number.kind == TvNumberReply::Kind::Number && number.number == 1 ? Step::AskInput : Step::PowerOn, turn);
            return;
        case Step::AskInput:
            if (number.kind == TvNumberReply::Kind::Number) {
                // Another input: someone watches it. This PC's: nothing to do.
                Finish(turn);
                return;
            }
            // ERR or silence does not show that someone watches another input, so the turn-on goes
            // ahead.
            Go(Step::PowerOn, turn);
            return;
        case Step::PowerOn:
            // ERR fails the try just as silence does; the step stays PowerOn, so POWR1 goes out
            // again.
            if (!Took(reply)) {
                powerOn_.SendWakeUp();
                Failed(turn);
                return;
            }
            if (options_.pcInput == kNoInput) {
                Finish(turn);
                return;
            }
            Go(Step::SwitchInput, turn);
            return;
        case Step::SwitchInput:
            if (!Took(reply)) {
                Failed(turn);
                return;
            }
            Finish(turn);
            return;
        case Step::Done:
            break;
    }
    turn();
}

void TurnOn::Failed(const Done& turn) {
    // Gives up when the next try would come after the deadline: with a start at 100 the limit is
    // 130, so a failure at 129.5 ends it and one at 128.5 is retried.
    if (loop_.Clock() + kTurnOnRetryMs / 1000.0 > deadline_) {
        // Chosen before step_ is cleared, since the text depends on it.
        const std::string text = step_ == Step::SwitchInput ? NoInputText(options_.pcInput) : NotOnText();
        step_ = Step::Done;
        steps_.Tell(text, kErrorNoticeTitle, turn, nullptr);
        return;
    }
    // The turn ends before the wait, so other commands can run between tries.
    turn();
    loop_.StartTimer(TimerId::PcFollow, kTurnOnRetryMs);
}

void TurnOn::Finish(const Done& turn) {
    step_ = Step::Done;
    turn();
}

}  // namespace kelvarin
