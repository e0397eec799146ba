// What each action sends to the TV: fixed commands, the volume step (read, then set, within
// 0..100), the channel mode and its commands, a channel by its number. Each is a job for the command queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/actions/actions.h"
#include "core/commands/command_queue.h"
#include "core/commands/exchange_steps.h"
#include "core/host/dialogs.h"
#include "core/host/screen.h"
#include "core/host/user_messages.h"

namespace kelvarin {

inline constexpr int16_t kVolumeStep = 5;

// Where a command was chosen: only a step chosen from the tray's menu opens the menu again.
enum class CommandOrigin { TrayMenu, RemoteWindow };

class RemoteCommands {
public:
    // `stepped` runs after a stepping command (a volume or channel step, the channel mode) chosen from the tray
    // menu has gone out: the menu may open again. `modeChanged` runs when the channel mode's caption changed.
    RemoteCommands(Dialogs& dialogs, Screen& screen, ExchangeSteps& steps, UserMessages& messages,
                   std::function<void()> stepped, std::function<void()> modeChanged);

    // The job for an action that talks to the TV: its command (the Ok and Return keys' own without a number
    // typed), or the one worked out as it runs. None for the others.
    [[nodiscard]] CommandQueue::Job JobFor(ActionId id, CommandOrigin origin = CommandOrigin::TrayMenu);
    // The channel of that number in the current channel mode, checked and sent as "&8 - Channel Number..."
    // does with what was typed into its box.
    [[nodiscard]] CommandQueue::Job ChannelNumberJob(std::string entry);
    // Sends the command as it is; the command line's "/CMD=". `then`, when given, follows it as the rest of
    // the same command.
    [[nodiscard]] CommandQueue::Job SendJob(std::string command, CommandQueue::Job then = nullptr);

    [[nodiscard]] bool ChannelModeDigital() const { return digital_; }
    // The most digits a channel number has in the current mode.
    [[nodiscard]] std::size_t ChannelNumberDigits() const { return digital_ ? 4 : 2; }
    void SetChannelModeDigital(bool digital) { digital_ = digital; }
    // "Current Channel Mode: DTV" or "...: TV".
    [[nodiscard]] std::string ChannelModeCaption() const;

private:
    void SendStep(const std::string& command, CommandOrigin origin, const CommandQueue::Done& done);
    void StepVolume(int16_t step, CommandOrigin origin, const CommandQueue::Done& done);
    void ToggleChannelMode(CommandOrigin origin, const CommandQueue::Done& done);
    void EnterChannelNumber(const CommandQueue::Done& done);
    void SendChannelNumber(const std::string& entry, const CommandQueue::Done& done);
    [[nodiscard]] Point ChannelNumberBoxPlace();

    Dialogs& dialogs_;
    Screen& screen_;
    ExchangeSteps& steps_;
    UserMessages& messages_;
    std::function<void()> stepped_;
    std::function<void()> modeChanged_;
    bool digital_ = true;
};

}  // namespace kelvarin
