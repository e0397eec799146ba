"""What the desktop sessions' tests of following the PC share: the options written into Kelvarin-remote.ini
before the program starts, logind's mock on a system bus the desktop's user can reach, and the TV's power
commands waited for."""

import os
import pwd
import time

from checks import Failure, wait_for

# The options' section and keys in Kelvarin-remote.ini.
SECTION = "Following the PC"
# FollowIdleMinutes counts whole minutes: the shortest idle time a test can ask for.
IDLE_SECONDS = 60


def remote_settings(**options):
    """Kelvarin-remote.ini's text with the options given as Follow<Name>=value (e.g. OffAtLock=1)."""
    lines = ["[%s]" % SECTION] + ["Follow%s=%s" % (name, value) for name, value in options.items()]
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def program_files(**options):
    """The files beside the program for these options."""
    return {"Kelvarin-remote.ini": remote_settings(**options)}


def in_the_tray(program_class, desktop, tv, program, **options):
    """The program (of program_class, as the desktop's tests start it) with these options, once its
    StatusNotifierItem is registered."""
    kelvarin = program_class(desktop, tv, program, files=program_files(**options))
    wait_for("the program's item", lambda: desktop.registered_items(), 15)
    return kelvarin


def desktop_user():
    """The uid, name of the user the desktop sessions run as (nobody when the tests run as root)."""
    if os.geteuid() == 0:
        user = pwd.getpwnam("nobody")
        return user.pw_uid, user.pw_name
    return os.getuid(), pwd.getpwuid(os.getuid()).pw_name


def logind_for_desktop():
    """logind's mock with the desktop's user's session, on a bus that user can reach: the caller starts it
    (with ... as logind)."""
    from logind_mock import LogindMock
    uid, name = desktop_user()

    class OpenLogind(LogindMock):
        def start(self):
            super().start()
            # The bus's socket is in the mock's folder, which only its owner may enter.
            os.chmod(self.folder, 0o755)

    return OpenLogind(uid=uid, user=name)


class PowerCommands:
    """The TV's POWR commands as the program sends them, each waited for after the ones seen before."""

    def __init__(self, tv):
        self.tv = tv
        self.seen = 0

    def power(self):
        return [c for c in self.tv.commands() if c.startswith("POWR") and not c.startswith("POWR?")]

    def wait(self, value, what, seconds=10.0):
        """Waits for POWR<value> after the last one seen; fails at another; returns the time it came."""
        expected = "POWR%d   " % value

        def arrived():
            new = self.power()[self.seen:]
            if new and new[0] != expected:
                raise Failure("%s: the TV received %r, not %r" % (what, new[0], expected))
            return bool(new)

        wait_for("%s: %r at the TV" % (what, expected), arrived, seconds)
        self.seen += 1
        return time.monotonic()

    def none_for(self, seconds, what):
        """Fails when a POWR command comes within `seconds`."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if len(self.power()) > self.seen:
                raise Failure("%s: the TV received %r" % (what, self.power()[self.seen]))
            time.sleep(0.1)


# How long a desktop's locker may take to lock or unlock, and the program to tell the TV.
FOLLOW_SECONDS = 10.0
# The idle time is the desktop's timer: the program's word to the TV follows it within this.
IDLE_LATE_SECONDS = 10.0


def off_after_idle(tv, user_moves):
    """With FollowOffWhenIdle and FollowIdleMinutes=1: after an input by user_moves(), nothing for most of a
    minute, then POWR0 at the TV about a minute after it. Returns the TV's power commands seen so far."""
    power = PowerCommands(tv)
    user_moves()
    moved = time.monotonic()
    power.none_for(IDLE_SECONDS - 2.0, "before a minute without input")
    off = power.wait(0, "a minute without input", IDLE_LATE_SECONDS + 2.0)
    print("  the last input to POWR0 at the TV: %.1f s" % (off - moved))
    return power


def follows_loginds_lock(desktop, power, locker):
    """logind's Lock signal (what `loginctl lock-session` has it send), which the desktop's locker answers by
    locking: the TV off; then its Unlock: on. `desktop` has the mock as .logind and tells locked()."""
    desktop.logind.lock()
    wait_for("%s to lock at logind's word" % locker, desktop.locked, FOLLOW_SECONDS)
    power.wait(0, "logind's lock", FOLLOW_SECONDS)
    desktop.logind.unlock()
    wait_for("%s to unlock at logind's word" % locker, lambda: not desktop.locked(), FOLLOW_SECONDS)
    power.wait(1, "logind's unlock", FOLLOW_SECONDS)
