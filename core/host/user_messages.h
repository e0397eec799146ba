// The message boxes that report a failure: each one makes the program's exit status 1.
#pragma once

#include <string>

#include "core/host/dialogs.h"

namespace kelvarin {

class UserMessages {
public:
    explicit UserMessages(Dialogs& dialogs) : dialogs_(dialogs) {}

    void ShowFailure(const std::string& text, const std::string& title, BoxIcon icon) {
        failureReported_ = true;
        dialogs_.MessageBox(text, title, icon);
    }
    // A failure shown some other way (a notice).
    void NoteFailure() { failureReported_ = true; }
    [[nodiscard]] bool FailureReported() const { return failureReported_; }

private:
    Dialogs& dialogs_;
    bool failureReported_ = false;
};

}  // namespace kelvarin
