// Waiting for window events until a deadline without spinning.
#pragma once

namespace kelvarin::qt {

// Blocks until an event has been dispatched or the time is up, whichever comes first.
void WaitForEventsOrTimeout(double seconds);

}  // namespace kelvarin::qt
