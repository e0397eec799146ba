// A host without window, tray or pointer whose reply window ends as soon as the reply is in.
// Thousands of exchanges in a row would take hours with the real 0.2 s; with this host they show in
// seconds whether the costs that can grow (descriptors, memory, time per exchange) do grow. It serves
// benchmarks, soak runs and fuzzing only; the program itself always waits the full window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/app/frmMain.h"
#include "platform/console/no_desktop_platform.h"
#include "tests/support/memory_login_store.h"

namespace kelvarin::testing {

class ReplyReadyHost final : public NoDesktopPlatform {
public:
    // Thrown by EndProgram: the caller's stack is all ours.
    struct Ended {
        int status;
    };

    // The form whose TV link the wait watches.
    frmMain* form = nullptr;
    // Runs at the start of every wait, before the link is watched (e.g. the TV's side answering).
    std::function<void()> onWait;
    // The longest a wait really waits for the reply before the window is skipped. A fuzzer whose TV
    // answers before the wait can shorten it, so that a TV that stays silent costs no 0.2 s.
    double longestRealWaitSeconds = kReplyWindowSeconds;
    // Notices and message boxes, as "title: text"; without a tray icon every notice is one.
    std::vector<std::string> messages;

    void MessageBox(const std::string& text, const std::string& title, BoxIcon icon) override;
    // Returns when the TV link has something to read or the time is up; the rest of the window is
    // skipped on the clock, so the exchange goes straight on to collecting.
    void WaitForEvents(double seconds) override;
    double Clock() override;
    void Sleep(uint32_t ms) override { skippedSeconds_ += ms / 1000.0; }
    std::string ProgramFolder() override { return "."; }
    bool SetWorkingDirectory(const std::string& /*folder*/) override { return true; }
    std::string CommandLine() override { return {}; }
    [[noreturn]] void EndProgram(int exitStatus) override { throw Ended{exitStatus}; }
    LoginStore& TvLoginStore() override { return loginStore; }

    MemoryLoginStore loginStore;

private:
    double skippedSeconds_ = 0;
};

}  // namespace kelvarin::testing
