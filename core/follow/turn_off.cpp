/*
 * Builds the queue job that turns the TV off. Without the guard the job goes straight to POWR0;
 * with it, IAVD? goes first and TurnOffWanted judges the answer. The ways out lead through finish,
 * which reports the end and then gives up the turn.
 */
#include "core/follow/turn_off.h"

#include <utility>

namespace kelvarin {
namespace {

constexpr const char* kAskInput = "IAVD?   ";
constexpr const char* kTurnOff = "POWR0   ";

// The guard needs an input to compare with: onlyWhenShowingPc with pcInput 0 counts as no guard.
bool Guarded(const FollowPcOptions& options) { return options.onlyWhenShowingPc && options.pcInput != kNoInput; }

}  // namespace

bool TurnOffWanted(const FollowPcOptions& options, const TvNumberReply& shows) {
    if (!Guarded(options)) return true;
    switch (shows.kind) {
        case TvNumberReply::Kind::Number:
            return shows.number == options.pcInput;
        case TvNumberReply::Kind::CannotTell:
            return options.whenTvCannotTell == WhenTvCannotTell::TurnOffAnyway;
        case TvNumberReply::Kind::Nothing:
            break;  // not reached: nothing to turn off, or nothing that would take it
    }
    return false;
}

CommandQueue::Job TurnOffJob(ExchangeSteps& steps, const FollowPcOptions& options, std::function<bool()> current,
                             std::function<void()> ended) {
    // The job may run after this call has returned, so the options are copied; steps is held by
    // reference and must outlive the job.
    return [&steps, options, current = std::move(current), ended = std::move(ended)](const CommandQueue::Done& done) {
        auto finish = [ended](const std::string& /*reply*/, const CommandQueue::Done& turn) {
            ended();
            turn();
        };
        auto turnOff = [&steps, current, finish](const CommandQueue::Done& turn) {
            // With the guard this is a second check, since the PC may have come back while IAVD?
            // was out.
            if (!current()) {
                finish({}, turn);
                return;
            }
            steps.Send(kTurnOff, Telling::Silently, turn, finish);
        };
        if (!Guarded(options)) {
            turnOff(done);
            return;
        }
        if (!current()) {
            finish({}, done);
            return;
        }
        steps.Send(kAskInput, Telling::Silently, done,
                   [options, finish, turnOff](const std::string& reply, const CommandQueue::Done& turn) {
                       if (TurnOffWanted(options, ReadNumberReply(reply))) {
                           turnOff(turn);
                           return;
                       }
                       finish(reply, turn);
                   });
    };
}

}  // namespace kelvarin
