#!/usr/bin/env python3
"""The TV follows the PC's idle time on an X desktop: Xvfb, icewm's tray, the simulated TV. With
FollowOffWhenIdle, FollowIdleMinutes=1 and FollowOnAtUnlock the TV goes off a minute after the last input, as
the X server's screen saver extension counts it, not before, and on at the next input (xdotool's, through
XTEST, is input to the server as a person's is). The session has no D-Bus: the desktop's idle monitor is not
asked for, and the X server is.

icewm has no screen locker and tells no one of the screen turning off: neither is followed here.
Exit status: 0 passed, 1 failed, 77 skipped (the simulated TV was not built).
"""

import sys

# e2e_tray finds the tests' shared helpers.
from e2e_tray import run_in_tray
from follow_pc import FOLLOW_SECONDS, off_after_idle, program_files


def idle(session, tv):
    spot = [0]

    def user_moves():
        spot[0] = 1 - spot[0]
        session.desktop.xdotool("mousemove", str(300 + 40 * spot[0]), "300")
    power = off_after_idle(tv, user_moves)
    user_moves()
    power.wait(1, "the next input", FOLLOW_SECONDS)


if __name__ == "__main__":
    sys.exit(run_in_tray(idle, "the TV followed the idle time on X11",
                         files=program_files(OffWhenIdle=1, IdleMinutes=1, OnAtUnlock=1)))
