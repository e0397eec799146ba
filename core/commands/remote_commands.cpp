/*
 * Builds queue jobs that turn an action into commands for the TV. JobFor and its siblings only
 * capture what is needed; nothing is sent until the job runs, which then passes its `done` down
 * through ExchangeSteps to end the turn. The jobs keep `this`, so the object must outlive them.
 * digital_ is shared state: the channel steps read it and ToggleChannelMode flips it.
 */
#include "core/commands/remote_commands.h"

#include <utility>

#include "core/commands/text_to_int16.h"

namespace kelvarin {

RemoteCommands::RemoteCommands(Dialogs& dialogs, Screen& screen, ExchangeSteps& steps, UserMessages& messages,
                               std::function<void()> stepped, std::function<void()> modeChanged)
    : dialogs_(dialogs),
      screen_(screen),
      steps_(steps),
      messages_(messages),
      stepped_(std::move(stepped)),
      modeChanged_(std::move(modeChanged)) {}

std::string RemoteCommands::ChannelModeCaption() const {
    return digital_ ? "Current Channel Mode: DTV" : "Current Channel Mode: TV";
}

CommandQueue::Job RemoteCommands::SendJob(std::string command, CommandQueue::Job then) {
    return [this, command = std::move(command), then = std::move(then)](const CommandQueue::Done& done) {
        // An empty `then` must leave `rest` empty: wrapped in a lambda it would count as given,
        // and calling it would throw.
        ExchangeSteps::Then rest = nullptr;
        if (then) rest = [then](const std::string& /*reply*/, const CommandQueue::Done& turn) { then(turn); };
        steps_.Send(command, Telling::Everything, done, rest);
    };
}

CommandQueue::Job RemoteCommands::JobFor(ActionId id, CommandOrigin origin) {
    using Done = CommandQueue::Done;
    const Action* action = FindAction(id);
    if (action == nullptr) return nullptr;
    const ActionKind kind = action->kind;
    if (kind == ActionKind::Send || kind == ActionKind::Ok || kind == ActionKind::Return)
        return SendJob(action->command);
    switch (id) {
        case ActionId::VolumeUp:
            return [this, origin](const Done& done) { StepVolume(kVolumeStep, origin, done); };
        case ActionId::VolumeDown:
            return [this, origin](const Done& done) { StepVolume(-kVolumeStep, origin, done); };
        case ActionId::ChannelUp:
            // The mode is read when the job runs, not when it is chosen, so a mode change queued
            // ahead of it counts.
            return [this, origin](const Done& done) { SendStep(digital_ ? "DTUP    " : "CHUP    ", origin, done); };
        case ActionId::ChannelDown:
            return [this, origin](const Done& done) { SendStep(digital_ ? "DTDW    " : "CHDW    ", origin, done); };
        case ActionId::ChangeChannelMode:
            return [this, origin](const Done& done) { ToggleChannelMode(origin, done); };
        case ActionId::ChannelNumber:
            return [this](const Done& done) { EnterChannelNumber(done); };
        default:
            // An empty job: a caller has to test for it before queueing.
            return nullptr;
    }
}

CommandQueue::Job RemoteCommands::ChannelNumberJob(std::string entry) {
    return [this, entry = std::move(entry)](const CommandQueue::Done& done) { SendChannelNumber(entry, done); };
}

void RemoteCommands::SendStep(const std::string& command, CommandOrigin origin, const CommandQueue::Done& done) {
    steps_.Send(command, Telling::Everything, done,
                [this, origin](const std::string& /*reply*/, const CommandQueue::Done& turn) {
                    // stepped_ runs before the turn ends, so before a waiting command can start.
                    if (origin == CommandOrigin::TrayMenu) stepped_();
                    turn();
                });
}

void RemoteCommands::ToggleChannelMode(CommandOrigin origin, const CommandQueue::Done& done) {
    // Flipped first, so the command names the new mode: from digital it becomes false and ITVD is
    // sent.
    digital_ = !digital_;
    modeChanged_();
    SendStep(digital_ ? "IDTV    " : "ITVD    ", origin, done);
}

void RemoteCommands::StepVolume(int16_t step, CommandOrigin origin, const CommandQueue::Done& done) {
    // Reading and setting share one turn when no notice comes between, so no queued command slips
    // in.
    steps_.Send("VOLM????", Telling::Everything, done,
                [this, step, origin](const std::string& reply, const CommandQueue::Done& turn) {
                    const std::optional<int16_t> current = TextToInt16(reply);
                    if (!current || *current < 0 || *current > 100) {
                        steps_.Tell("Could not retrieve current Volume value from TV.", kErrorNoticeTitle, turn,
                                    nullptr);
                        return;
                    }
                    // Computed as int, then clamped: 98 + 5 = 103 becomes 100, and 3 - 5 = -2
                    // becomes 0.
                    int volume = *current + step;
                    if (volume > 100) volume = 100;
                    if (volume < 0) volume = 0;
                    // Eight characters, like the step and mode commands above: volume 7 gives
                    // "VOLM007 ".
                    SendStep("VOLM" + ZeroPadded(volume, 3) + " ", origin, turn);
                });
}

}  // namespace kelvarin
