#include "core/follow/pc_watch_for.h"

namespace kelvarin {

PcWatch WatchFor(const FollowPcOptions& options) {
    PcWatch watch;
    watch.sleep = options.offAtSleep || options.onAtWake;
    watch.shutdown = options.offAtShutdown;
    watch.lock = options.offAtLock || options.onAtUnlock;
    watch.screen = watch.lock;
    watch.idleMinutes = options.offWhenIdle ? options.idleMinutes : 0;
    // Only a turn-off needs the PC held back: a wake is heard after the fact.
    watch.holdSleep = options.offAtSleep || options.offAtShutdown;
    return watch;
}

bool FollowsAnything(const FollowPcOptions& options) { return WatchFor(options) != PcWatch{}; }

}  // namespace kelvarin
