// What a command may do when no connection to the TV could be made: look whether the TV has moved, and
// connect once more to where it went. The recovery hears of the failure at once and is asked for the outcome
// once the user has seen "Error connecting to TV.".
#pragma once

#include <functional>
#include <string>

namespace kelvarin {

class ConnectRecovery {
public:
    using Outcome = std::function<void(bool connectAgain)>;

    // The connection to `address` (dotted) failed; the notice is about to show.
    virtual void ConnectFailed(const std::string& address) = 0;
    // The notice has ended: `outcome` runs exactly once, now or later from the event loop; true when the
    // settings now hold an address worth one more connect.
    virtual void Recover(Outcome outcome) = 0;

protected:
    ~ConnectRecovery() = default;
};

}  // namespace kelvarin
