#!/usr/bin/env python3
"""The TV follows the PC on KDE Plasma 5, the program in Plasma's tray, against the simulated TV, with logind's
mock on the system bus. One fresh desktop for each of these:

- lock, on X11 (FollowOffAtLock, FollowOnAtUnlock): ksmserver, the session's screen locker, locks at
  org.freedesktop.ScreenSaver's Lock and the TV goes off; logind's Unlock signal (what `loginctl
  unlock-session` sends), which the locker answers by unlocking, turns it on; logind's Lock and Unlock again,
  each answered by the locker, off and on;
- idle (FollowOffWhenIdle, FollowIdleMinutes=1, FollowOnAtUnlock), on X11 (the X server's idle time) and on
  Wayland (KWin's idle protocol): a minute after the last input the TV goes off, not before, and on again at
  the next input.

No signal of Plasma's tells when it turns the screen off (none was found on its session bus), so the screen is
not followed here. Exit status: 0 passed, 1 failed.
"""

import argparse
import sys

from plasma_desktop import PlasmaWayland, PlasmaX11
from checks import check, wait_for
from e2e_wayland import Kelvarin, run_sessions, session_arguments
from follow_pc import FOLLOW_SECONDS, PowerCommands, follows_loginds_lock, in_the_tray, logind_for_desktop, \
    off_after_idle

SCREEN_SAVER = ("org.freedesktop.ScreenSaver", "/ScreenSaver", "org.freedesktop.ScreenSaver.")


def following(plasma):
    """Plasma (on X11 or on Wayland) whose system bus is logind's mock's."""
    return type("Following" + plasma.__name__, (FollowingPlasma, plasma), {})


class FollowingPlasma:
    """What a Plasma desktop adds for these tests; a mixin ahead of PlasmaX11 or PlasmaWayland."""

    def __init__(self, artefacts, helpers):
        self.logind = logind_for_desktop()
        self.logind.start()
        self.system_bus = self.logind.address
        self.spot = 0
        try:
            super().__init__(artefacts, helpers)
        except BaseException:
            self.logind.stop()
            raise

    def close(self):
        super().close()
        self.logind.stop()

    def start_locker(self):
        """ksmserver, which serves the screen saver's interface and runs the locker, as in a Plasma session."""
        self.start("ksmserver", ["ksmserver"])
        wait_for("the screen locker on the bus", lambda: self.bus_has(SCREEN_SAVER[0]), 20)

    def locked(self):
        return "boolean true" in self.bus_call(SCREEN_SAVER[0], SCREEN_SAVER[1], SCREEN_SAVER[2] + "GetActive")

    def user_moves(self):
        self.spot = 1 - self.spot
        self.move_pointer(300 + 40 * self.spot, 300)


def lock(desktop, tv, program):
    desktop.start_locker()
    in_the_tray(Kelvarin, desktop, tv, program, OffAtLock=1, OnAtUnlock=1)
    power = PowerCommands(tv)
    desktop.bus_call(SCREEN_SAVER[0], SCREEN_SAVER[1], SCREEN_SAVER[2] + "Lock")
    wait_for("the locker to lock", desktop.locked, FOLLOW_SECONDS)
    power.wait(0, "the locker's lock", FOLLOW_SECONDS)
    desktop.screenshot("locked.png")
    desktop.logind.unlock()
    wait_for("the locker to unlock at logind's word", lambda: not desktop.locked(), FOLLOW_SECONDS)
    power.wait(1, "logind's unlock", FOLLOW_SECONDS)

    follows_loginds_lock(desktop, power, "the locker")
    power.none_for(1.0, "after the unlock")
    check(not desktop.locked(), "the session stayed locked")


def idle(desktop, tv, program):
    in_the_tray(Kelvarin, desktop, tv, program, OffWhenIdle=1, IdleMinutes=1, OnAtUnlock=1)
    power = off_after_idle(tv, desktop.user_moves)
    desktop.user_moves()
    power.wait(1, "the next input", FOLLOW_SECONDS)


# The locker on Wayland is KWin's, which the desktop of the Wayland session runs without (--no-lockscreen).
SESSIONS = [("lock", PlasmaX11, lock), ("idle", PlasmaX11, idle), ("idle on wayland", PlasmaWayland, idle)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--fake-input", required=True)
    parser.add_argument("--screenshot", required=True)
    args = session_arguments(parser, [name for name, _, _ in SESSIONS])
    helpers = [args.fake_input, args.screenshot]
    return run_sessions(args, [(name, lambda folder, plasma=plasma: following(plasma)(folder, helpers),
                                lambda desktop, tv, run=run: run(desktop, tv, args.kelvarin))
                               for name, plasma, run in SESSIONS])


if __name__ == "__main__":
    sys.exit(main())
