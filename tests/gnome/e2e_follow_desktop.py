#!/usr/bin/env python3
"""The TV follows the PC on GNOME Shell 43 (headless on Wayland, and on Xvfb as an X11 session), the program in
the top bar, against the simulated TV, with logind's mock on the system bus and GDM's mock beside it (without a
display manager that tells its version the shell has no lock screen at all). One fresh desktop for each of
these, on Wayland and on X11:

- lock and screen (FollowOffAtLock, FollowOnAtUnlock): the shell's own Lock turns the TV off, its SetActive
  false (the lock screen going away) on; then, on Wayland, mutter's PowerSaveMode set as GNOME's power plugin
  sets it, 3 (off) then 0 (on), off and on;
- idle (FollowOffWhenIdle, FollowIdleMinutes=1, FollowOnAtUnlock): a minute after the last input, as mutter's
  idle monitor tells, the TV goes off, not before, and on at the next input.

Exit status: 0 passed, 1 failed.
"""

import argparse
import os
import subprocess
import sys

from gnome_desktop import GnomeDesktop
from checks import check, wait_for
from e2e_gnome import Kelvarin
from e2e_wayland import run_sessions, session_arguments
from follow_pc import FOLLOW_SECONDS, PowerCommands, in_the_tray, logind_for_desktop, off_after_idle
from logind_mock import SYSTEM_PYTHON

SCREEN_SAVER = ("org.gnome.Shell.ScreenShield", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver")
DISPLAY_CONFIG = ("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig")
# Mutter's power saving modes.
SCREEN_ON, SCREEN_OFF = 0, 3


class FollowingDesktop(GnomeDesktop):
    """GNOME Shell whose system bus is logind's mock's, with GDM's version on it."""

    def __init__(self, artefacts, x11):
        self.spot = 0
        self.logind = logind_for_desktop()
        self.logind.start()
        self.gdm = None
        try:
            self.gdm = self.start_gdm(artefacts)
            super().__init__(artefacts, x11=x11, system_bus=self.logind.address)
        except BaseException:
            self.stop_mocks()
            raise

    def start_gdm(self, artefacts):
        env = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=self.logind.address)
        log = open(os.path.join(artefacts, "gdm-mock.log"), "wb")
        gdm = subprocess.Popen([SYSTEM_PYTHON, "-m", "dbusmock", "--system", "org.gnome.DisplayManager",
                                "/org/gnome/DisplayManager/Manager", "org.gnome.DisplayManager.Manager"],
                               env=env, stdout=log, stderr=log, stdin=subprocess.DEVNULL)
        log.close()

        def version_set():
            done = subprocess.run(["gdbus", "call", "--system", "--dest", "org.gnome.DisplayManager",
                                   "--object-path", "/org/gnome/DisplayManager/Manager", "--method",
                                   "org.freedesktop.DBus.Mock.AddProperty", "org.gnome.DisplayManager.Manager",
                                   "Version", "<'43.0'>"], env=env, capture_output=True, timeout=10)
            return done.returncode == 0
        wait_for("GDM's mock on the system bus", version_set)
        return gdm

    def stop_mocks(self):
        if self.gdm and self.gdm.poll() is None:
            self.gdm.terminate()
            self.gdm.wait(5)
        self.logind.stop()

    def close(self):
        super().close()
        self.stop_mocks()

    def call(self, destination, path, method, *arguments):
        """A method on the session bus, as gdbus gives its reply."""
        return self.run("gdbus", "call", "--session", "--dest", destination, "--object-path", path, "--method",
                        method, "--", *arguments).decode().strip()

    def screen_saver(self, method, *arguments):
        return self.call(SCREEN_SAVER[0], SCREEN_SAVER[1], SCREEN_SAVER[2] + "." + method, *arguments)

    def locked(self):
        return self.screen_saver("GetActive") == "(true,)"

    def set_power_save_mode(self, mode):
        """What GNOME's power plugin does to blank the screen and to light it again."""
        self.call(*DISPLAY_CONFIG, "org.freedesktop.DBus.Properties.Set", DISPLAY_CONFIG[0], "PowerSaveMode",
                  "<%d>" % mode)

    def user_moves(self):
        if not self.x11:
            self.ask_client("motion", 7, 5)
            return
        self.spot = 1 - self.spot
        self.move_pointer(300 + 40 * self.spot, 300)


def lock(desktop, tv, program):
    """The shell's own Lock and its SetActive false; the TV's power commands seen so far."""
    in_the_tray(Kelvarin, desktop, tv, program, OffAtLock=1, OnAtUnlock=1)
    power = PowerCommands(tv)
    desktop.screen_saver("Lock")
    check(desktop.locked(), "the shell did not lock")
    power.wait(0, "the shell's lock", FOLLOW_SECONDS)
    desktop.screen_saver("SetActive", "false")
    wait_for("the shell to unlock", lambda: not desktop.locked(), FOLLOW_SECONDS)
    power.wait(1, "the shell's unlock", FOLLOW_SECONDS)
    return power


def lock_and_screen(desktop, tv, program):
    power = lock(desktop, tv, program)
    desktop.set_power_save_mode(SCREEN_OFF)
    power.wait(0, "the screen off", FOLLOW_SECONDS)
    desktop.set_power_save_mode(SCREEN_ON)
    power.wait(1, "the screen on", FOLLOW_SECONDS)
    power.none_for(1.0, "after the screen came on")


def idle(desktop, tv, program):
    in_the_tray(Kelvarin, desktop, tv, program, OffWhenIdle=1, IdleMinutes=1, OnAtUnlock=1)
    # The shell has had no input since it started: the minute is counted from the first.
    power = off_after_idle(tv, desktop.user_moves)
    desktop.user_moves()
    power.wait(1, "the next input", FOLLOW_SECONDS)


# The shell on Wayland (the program a Wayland client) and on Xvfb (the program on X). On Xvfb mutter's
# PowerSaveMode does not change when set, so the screen is followed on Wayland only here.
SESSIONS = [("lock and screen", False, lock_and_screen), ("idle", False, idle),
            ("X11 lock", True, lock), ("X11 idle", True, idle)]


def main():
    args = session_arguments(argparse.ArgumentParser(), [name for name, _, _ in SESSIONS])
    return run_sessions(args, [(name, lambda folder, x11=x11: FollowingDesktop(folder, x11),
                                lambda desktop, tv, run=run: run(desktop, tv, args.kelvarin))
                               for name, x11, run in SESSIONS])


if __name__ == "__main__":
    sys.exit(main())
