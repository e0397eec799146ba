// The dialog "With this PC...": the options shown as they stand, kept as the user left them on OK; and its button
// that learns the input the TV shows now, asked with IAVD? through the queue while the dialog is open.
#pragma once

#include <functional>
#include <string>

#include "core/commands/command_queue.h"
#include "core/commands/exchange_steps.h"
#include "core/follow/tv_number_reply.h"
#include "core/host/follow_pc_dialog_host.h"
#include "core/settings/settings_store.h"

namespace kelvarin {

// The dialog's line for what the TV answered, and the input it names (kNoInput when none of the remote's).
struct LearnedInput {
    uint8_t input;
    std::string status;
};
[[nodiscard]] LearnedInput LearnedFrom(const TvNumberReply& shows);

class FollowPcChoice {
public:
    // `chosen` runs once new options are stored.
    FollowPcChoice(FollowPcDialogHost& dialog, CommandQueue& queue, ExchangeSteps& steps, SettingsStore& store,
                   std::function<void()> chosen);

    void Open();
    void LearnClicked();

private:
    FollowPcDialogHost& dialog_;
    CommandQueue& queue_;
    ExchangeSteps& steps_;
    SettingsStore& store_;
    std::function<void()> chosen_;
    bool open_ = false;
};

}  // namespace kelvarin
