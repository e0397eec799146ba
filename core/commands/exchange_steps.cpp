/*
 * Carries a command from the link's report to what follows it. Send calls Exchange, whose callback
 * enters Told; there the outcome either passes straight to `then` in the same turn, or becomes a
 * notice whose end queues the rest through RunNext. Each path through Told hands on `done` or
 * calls it once, since the queue stands still until it runs.
 */
#include "core/commands/exchange_steps.h"

#include <utility>

namespace kelvarin {

ExchangeSteps::ExchangeSteps(TvLink& link, CommandQueue& queue, Notices& notices, std::function<void()> endProgram)
    : link_(link), queue_(queue), notices_(notices), endProgram_(std::move(endProgram)) {}

void ExchangeSteps::Send(const std::string& command, Telling telling, const Done& done, Then then) {
    // The first try may ask the recovery; the repeat in Told passes false, so a command goes
    // through at most two exchanges here.
    Exchange(command, telling, true, done, std::move(then));
}

void ExchangeSteps::Exchange(const std::string& command, Telling telling, bool mayRecover, const Done& done,
                             Then then) {
    link_.Exchange(command,
                   [this, command, telling, mayRecover, done, then = std::move(then)](const ExchangeRecord& record) {
                       Told(command, record, telling, mayRecover, done, then);
                   });
}

void ExchangeSteps::Told(const std::string& command, const ExchangeRecord& record, Telling telling, bool mayRecover,
                         const Done& done, const Then& then) {
    const OutcomeNotice* notice = NoticeFor(record.outcome, telling);
    if (notice == nullptr && (record.loginProblem.empty() || telling == Telling::Silently)) {
        if (then) {
            then(record.reply, done);
            return;
        }
        done();
        return;
    }
    // A second recovery while one is under way would take the first one's answer from it.
    ConnectRecovery* recovery =
        notice != nullptr && record.outcome == ExchangeOutcome::NoConnection && mayRecover && !recovering_ ? recovery_
                                                                                                           : nullptr;
    if (recovery != nullptr) {
        // Stays set until the recovery's outcome arrives, so another command that fails to connect
        // meanwhile gets only the plain notice.
        recovering_ = true;
        recovery->ConnectFailed(record.address);
    }
    std::function<void()> follow;
    if (notice != nullptr && notice->endsProgram) {
        follow = endProgram_;
    } else if (recovery != nullptr) {
        follow = [this, recovery, command, telling, then] {
            recovery->Recover([this, command, telling, then](bool connectAgain) {
                recovering_ = false;
                if (!connectAgain) {
                    Follow(then, {});
                    return;
                }
                // The turn was given up when the notice was shown, so the repeat must queue for a
                // new one.
                queue_.RunNext([this, command, telling, then](const Done& turn) {
                    Exchange(command, telling, false, turn, then);
                });
            });
        };
    } else {
        follow = [this, then, reply = record.reply] { Follow(then, reply); };
    }
    // The login store's word comes first: it is why the command went without a login.
    if (record.loginProblem.empty()) {
        // `notice` is not null here: without a login problem, the early return above took that
        // case.
        notices_.Show(notice->text, notice->title, std::move(follow));
    } else if (notice == nullptr) {
        notices_.Show(record.loginProblem, kErrorNoticeTitle, std::move(follow));
    } else {
        // The notice pointer may be kept until the first notice ends, as it points into a constant
        // table.
        notices_.Show(record.loginProblem, kErrorNoticeTitle, [this, notice, follow = std::move(follow)] {
            notices_.Show(notice->text, notice->title, follow);
        });
    }
    // Only now: a command waiting behind this one may raise a notice of its own, which is to come after.
    done();
}

// An empty `then` queues nothing: the command is over.
void ExchangeSteps::Follow(const Then& then, const std::string& reply) {
    if (then) queue_.RunNext([then, reply](const Done& turn) { then(reply, turn); });
}

void ExchangeSteps::Tell(const std::string& text, const std::string& title, const Done& done, CommandQueue::Job then) {
    notices_.Show(text, title, [this, then = std::move(then)] {
        if (then) queue_.RunNext(then);
    });
    done();
}

}  // namespace kelvarin
