// The remote window: opening and closing it, what each of its buttons and keys does, the digits of a channel
// number as they are typed, and the status line. Every command goes through the same queue and exchange as the
// tray menu's, one at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "core/commands/command_queue.h"
#include "core/commands/exchange_steps.h"
#include "core/commands/remote_commands.h"
#include "core/host/loop.h"
#include "core/host/remote_window_host.h"
#include "core/host/screen.h"
#include "core/link/tv_link.h"
#include "core/remote/power_on.h"
#include "core/remote/remote_buttons.h"
#include "core/remote/remote_keys.h"
#include "core/remote/remote_settings.h"
#include "core/remote/remote_status.h"

namespace kelvarin {

inline constexpr const char* kRemoteWindowTitle = "Kelvarin Remote";
inline constexpr const char* kRemoteOnTopCaption = "Keep on top";
inline constexpr const char* kRemoteOnTopTooltip = "Keeps this window above the other windows.";
// Typed digits make one channel number until this long passes without another (or Enter, or the mode's
// longest number is reached).
inline constexpr uint32_t kChannelDigitsMs = 1500;

class RemoteWindow {
public:
    // `followPcClicked`: the button "With this PC...", which opens the dialog of that name.
    RemoteWindow(RemoteWindowHost& window, Screen& screen, EventLoop& loop, ExchangeSteps& steps, CommandQueue& queue,
                 RemoteCommands& commands, PowerOn& powerOn, RemoteSettings& settings,
                 std::function<void()> followPcClicked);

    // The tray menu's "&0 - Visual Remote": shows the window (or brings it forward) and asks the TV once for
    // what the status line shows.
    void Open();
    // Escape, or the window's close button: the window goes, the program stays in the tray.
    void Close();
    void ButtonClicked(RemoteButtonId id);
    void KeyPressed(const RemoteKeyPress& press);
    void OnTopClicked(bool onTop);
    // TimerId::ChannelDigits.
    void DigitsDue();
    // After every exchange, whoever made it: the status line follows what the TV said.
    void ExchangeEnded(const ExchangeRecord& record);
    // The program is about to end: the window's place is kept.
    void Unload();

    [[nodiscard]] bool Shown() const { return shown_; }
    [[nodiscard]] std::string StatusText() const;

private:
    void Press(const RemoteButton& button);
    void Run(CommandQueue::Job job);
    void AddDigit(int digit);
    void SendDigits();
    void DropDigits();
    void ShowStatus();
    void KeepPlace();
    [[nodiscard]] Point PlaceOnScreens(Point remembered);
    [[nodiscard]] CommandQueue::Job StatusQueries();
    void AskStatus(std::size_t query, const CommandQueue::Done& done);

    RemoteWindowHost& window_;
    Screen& screen_;
    EventLoop& loop_;
    ExchangeSteps& steps_;
    CommandQueue& queue_;
    RemoteCommands& commands_;
    PowerOn& powerOn_;
    RemoteSettings& settings_;
    std::function<void()> followPcClicked_;
    RemoteStatus status_;
    bool shown_ = false;
    std::string digits_;  // a channel number being typed
};

}  // namespace kelvarin
