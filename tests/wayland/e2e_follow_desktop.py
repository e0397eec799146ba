#!/usr/bin/env python3
"""The TV follows the PC's idle time in a wlroots session: headless sway, the program in waybar's tray, against
the simulated TV. With FollowOffWhenIdle, FollowIdleMinutes=1 and FollowOnAtUnlock the TV goes off a minute
after the seat's last input, as sway's own idle timer tells through its idle protocol, not before, and on at the
next input. Once on a Wayland client, once on Xwayland (the compositor's idle time counts all the seat's input).

Sway has no screen locker of its own and tells no one of a lock or of the screen turning off: a locker such as
swaylock is a client like any other, so neither is followed here. Exit status: 0 passed, 1 failed.
"""

import argparse
import sys

from wayland_desktop import Desktop
from e2e_wayland import in_the_tray, run_sessions, session_arguments
from follow_pc import FOLLOW_SECONDS, off_after_idle, program_files


def idle(environment=None):
    def session(desktop, tv, program):
        in_the_tray(desktop, tv, program, notifications=False, environment=environment,
                    files=program_files(OffWhenIdle=1, IdleMinutes=1, OnAtUnlock=1))
        spot = [0]

        def user_moves():
            spot[0] = 1 - spot[0]
            desktop.move_pointer(300 + 40 * spot[0], 300)
        power = off_after_idle(tv, user_moves)
        user_moves()
        power.wait(1, "the next input", FOLLOW_SECONDS)
    return session


SESSIONS = [("idle", idle()), ("idle under xwayland", idle({"QT_QPA_PLATFORM": "xcb"}))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pointer", required=True)
    args = session_arguments(parser, [name for name, _ in SESSIONS])
    return run_sessions(args, [(name, lambda folder: Desktop(folder, [args.pointer]),
                                lambda desktop, tv, run=run: run(desktop, tv, args.kelvarin))
                               for name, run in SESSIONS])


if __name__ == "__main__":
    sys.exit(main())
