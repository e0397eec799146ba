// The TV on as the PC comes back (wakes, unlocks, turns the screen on), then to this PC's input. Right after a wake
// the network comes back only seconds later and the TV warms up for seconds after POWR1 (it answers ERR
// meanwhile), so each step is tried again, quietly, until it is done or kTurnOnSeconds have passed: once a second,
// each try a command of the queue of its own, the wake-up packet with each try the TV did not answer. One notice
// only when it finally failed. With the guard, a TV that is on and shows another input is left alone: someone
// watches it.
#pragma once

#include <cstdint>
#include <string>

#include "core/commands/command_queue.h"
#include "core/commands/exchange_steps.h"
#include "core/host/follow_pc_options.h"
#include "core/host/loop.h"
#include "core/remote/power_on.h"

namespace kelvarin {

inline constexpr double kTurnOnSeconds = 30.0;
inline constexpr uint32_t kTurnOnRetryMs = 1000;

class TurnOn {
public:
    TurnOn(EventLoop& loop, CommandQueue& queue, ExchangeSteps& steps, PowerOn& powerOn);

    // From the first step, whatever was under way given up.
    void Start(const FollowPcOptions& options);
    // Given up: the PC leaves again, or the program unloads.
    void Stop();
    // TimerId::PcFollow: the next try.
    void RetryDue();
    [[nodiscard]] bool Underway() const { return step_ != Step::Done; }

private:
    enum class Step { Done, AskPower, AskInput, PowerOn, SwitchInput };
    using Done = CommandQueue::Done;

    void Try();
    void Go(Step step, const Done& turn);
    void Answered(Step step, const std::string& reply, const Done& turn);
    void Failed(const Done& turn);
    void Finish(const Done& turn);
    [[nodiscard]] std::string Command(Step step) const;

    EventLoop& loop_;
    CommandQueue& queue_;
    ExchangeSteps& steps_;
    PowerOn& powerOn_;
    FollowPcOptions options_;
    Step step_ = Step::Done;
    uint32_t run_ = 0;  // which start the tries in the queue belong to
    double deadline_ = 0;
};

}  // namespace kelvarin
