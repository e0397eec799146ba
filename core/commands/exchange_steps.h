// A command's exchanges with the TV, each a step of the command's turn in the queue, and what the user is told
// of how each went. The link only reports; here an outcome becomes its notice, and the wait for that notice
// belongs to the command alone: the queue goes on meanwhile, and what follows the notice comes back with a
// turn of its own once the notice has ended, so that it never goes out on top of another command's exchange.
#pragma once

#include <functional>
#include <string>

#include "core/commands/command_queue.h"
#include "core/commands/connect_recovery.h"
#include "core/commands/outcome_notices.h"
#include "core/link/tv_link.h"
#include "core/tray/notices.h"

namespace kelvarin {

class ExchangeSteps {
public:
    using Done = CommandQueue::Done;
    // What follows an exchange: its reply, and the turn that `done` ends.
    using Then = std::function<void(const std::string& reply, const Done& done)>;

    // `endProgram` runs once the notice of an address that cannot be looked up has ended.
    ExchangeSteps(TvLink& link, CommandQueue& queue, Notices& notices, std::function<void()> endProgram);

    // Asked when no connection could be made, for one command at a time and once per command; none: the command
    // goes on without the TV.
    void SetRecovery(ConnectRecovery* recovery) { recovery_ = recovery; }

    // Within a turn (`done` ends it): sends the command and hands the reply to `then` in the same turn when
    // nothing is to be told. When a notice tells of the outcome, the turn ends at once and `then` runs once the
    // notice has ended, in a turn of its own. No `then`: the command ends with the exchange.
    void Send(const std::string& command, Telling telling, const Done& done, Then then = nullptr);
    // Shows the notice and ends the turn; `then`, when given, runs once the notice has ended, in a turn of its own.
    void Tell(const std::string& text, const std::string& title, const Done& done, CommandQueue::Job then);
    // The TV's address (dotted) that the last exchange connected to or tried; empty when it had none.
    [[nodiscard]] const std::string& LastAddress() const { return link_.Address(); }

private:
    void Exchange(const std::string& command, Telling telling, bool mayRecover, const Done& done, Then then);
    void Told(const std::string& command, const ExchangeRecord& record, Telling telling, bool mayRecover,
              const Done& done, const Then& then);
    void Follow(const Then& then, const std::string& reply);

    TvLink& link_;
    CommandQueue& queue_;
    Notices& notices_;
    std::function<void()> endProgram_;
    ConnectRecovery* recovery_ = nullptr;
    bool recovering_ = false;
};

}  // namespace kelvarin
