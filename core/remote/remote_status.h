// The remote window's status line: what the TV said last about its power, its volume and its input, taken from
// the exchanges the user's own actions made. Nothing asks the TV in the background: polling closes the TV's
// on-screen menus.
#pragma once

#include <string>

#include "core/link/tv_link.h"

namespace kelvarin {

inline constexpr const char* kUnknown = "unknown";

class RemoteStatus {
public:
    // The queries that bring the status up to date when the window opens, in the order they go out.
    static constexpr const char* kQueries[] = {"POWR?   ", "VOLM????", "IAVD?   "};

    // Takes what the exchange said; true when the status line changed. A TV that took no connection has
    // "no answer" for its power.
    bool ExchangeEnded(const ExchangeRecord& record);
    // "Power: on; Volume: 25; Input: HDMI 1", with a note after it for a moment where a command has one.
    [[nodiscard]] std::string Text() const;

private:
    std::string power_ = kUnknown;
    std::string volume_ = kUnknown;
    std::string input_ = kUnknown;
    std::string note_;
};

}  // namespace kelvarin
