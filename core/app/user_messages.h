// The message boxes that report a failure: each one makes the program's exit status 1.
#pragma once

#include <string>

#include "core/platform.h"

namespace kelvarin {

class UserMessages {
public:
    explicit UserMessages(Platform& host) : host_(host) {}

    void ShowFailure(const std::string& text, const std::string& title, BoxIcon icon) {
        failureReported_ = true;
        host_.MessageBox(text, title, icon);
    }
    // A failure shown some other way (a notice).
    void NoteFailure() { failureReported_ = true; }
    [[nodiscard]] bool FailureReported() const { return failureReported_; }

private:
    Platform& host_;
    bool failureReported_ = false;
};

}  // namespace kelvarin
