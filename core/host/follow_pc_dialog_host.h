// The dialog "With this PC...", as the core asks a host to show it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/host/follow_pc_options.h"

namespace kelvarin {

class FollowPcDialogHost {
public:
    // Modal: shows the dialog with `options` and returns them as the user left them on OK; none on Cancel.
    // While it is open events are dispatched; its button that learns the input the TV shows now comes back as
    // App::FollowPcLearnClicked.
    virtual std::optional<FollowPcOptions> FollowPcDialog(const FollowPcOptions& options) = 0;
    // While the dialog is open: the input the TV answered (kNoInput when it could not tell) and a line saying so.
    virtual void FollowPcInputLearned(uint8_t input, const std::string& status) = 0;

protected:
    ~FollowPcDialogHost() = default;
};

}  // namespace kelvarin
