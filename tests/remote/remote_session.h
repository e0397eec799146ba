// A session with the remote window open from the tray menu, against a simulated TV on loopback.
#pragma once

#include <chrono>
#include <string>
#include <utility>

#include "core/remote/remote_buttons.h"
#include "tests/support/tv_session.h"

namespace kelvarin::testing {

struct RemoteSession : TvSession {
    explicit RemoteSession(const std::string& mode = "TV", tvsim::Options options = {})
        : TvSession(mode, std::move(options)) {}

    // "&0 - Visual Remote" from the menu; the status line's queries go out and are then forgotten.
    void Open() {
        Pick(MenuEntryId::VisualRemote);
        tv.WaitForCommands(3, std::chrono::milliseconds(2000));
        tv.ClearReceived();
        host.log.clear();
    }
    int Press(RemoteButtonId id) {
        return Run([id](App& running) { running.RemoteButtonClicked(id); });
    }
    int Key(RemoteKey key, bool shift = false, bool repeat = false) {
        return Run([=](App& running) { running.RemoteKeyPressed({key, shift, repeat}); });
    }
};

}  // namespace kelvarin::testing
