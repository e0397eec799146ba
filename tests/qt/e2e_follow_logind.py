#!/usr/bin/env python3
"""The TV follows the PC as logind tells it: Kelvarin in icewm's tray on Xvfb, the simulated TV, and
python3-dbusmock's logind on a system bus of the test's own.

With the options written into Kelvarin-remote.ini: PrepareForSleep(true) turns the TV off and the program's
"delay" inhibitor is closed once the TV has answered; PrepareForSleep(false) turns it on again and the
inhibitor is taken again; PrepareForShutdown(true) turns it off; the session's Lock and Unlock turn it off and
on. The guard (only when the TV shows the PC's input) as a table: the PC's input, another input, a TV that
cannot tell (ERR) as chosen, and a TV that does not answer, whose sleep is held only until the bound. With no
option chosen the program does not even connect to the system bus: no Inhibit, no subscription. Without a
system bus at all, every option chosen, it says nothing of it and its menu opens as ever.

Exit status: 0 passed, 1 failed, 77 skipped (the simulated TV was not built).
"""

import os
import shutil
import socket
import sys
import tempfile
import threading
import time

from e2e_tray import SKIPPED, Desktop, Session, Tv, close_all, report_failure, session_arguments
from checks import Failure, check, confirm, wait_for
from logind_mock import LogindMock

OFF = "POWR0   "
ON = "POWR1   "
ASK_INPUT = "IAVD?   "
# The core's bound for the TV's last word before the PC goes on, and logind's own (InhibitDelayMaxSec).
HOLD_BOUND_SECONDS = 4.0
LOGIND_DELAY_MAX_SECONDS = 5.0
SECTION = "[Following the PC]\r\n"
# A TV that takes commands soon after it is on again, so that the wake is not all waiting.
WARM_UP = ["--warm-up-ms", "300"]


def follow_options(**options):
    """Kelvarin-remote.ini's lines for the options (FollowOffAtSleep=1 ...)."""
    return (SECTION + "".join("Follow%s=%s\r\n" % (key, value) for key, value in options.items())).encode("ascii")


def listener(backlog):
    """A socket listening on a free loopback port, and the port."""
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(backlog)
    return server, server.getsockname()[1]


class SilentTv:
    """A TV that takes the connection and never answers: what it receives is kept, as the simulated TV's."""

    def __init__(self):
        self.server, self.port = listener(4)
        self.lines = []
        self.peers = []
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                peer, _ = self.server.accept()
            except OSError:
                return
            self.peers.append(peer)
            threading.Thread(target=self._read, args=(peer,), daemon=True).start()

    def _read(self, peer):
        data = b""
        while True:
            try:
                chunk = peer.recv(64)
            except OSError:
                return
            if not chunk:
                return
            data += chunk
            while b"\r" in data:
                frame, data = data.split(b"\r", 1)
                self.lines.append('"%s"' % frame.decode("latin-1"))

    def commands(self):
        return [line.strip('"') for line in list(self.lines)]

    def close(self):
        self.server.close()
        for peer in self.peers:
            peer.close()


class UnreachableTv:
    """A TV whose port takes no connection and refuses none: the accept queue is full, and the kernel drops
    every further SYN, so a connect hangs until the connecting side gives up."""

    def __init__(self):
        self.server, self.port = listener(0)
        self.lines = []
        self.fillers = []
        for _ in range(16):
            filler = socket.socket()
            filler.settimeout(0.3)
            self.fillers.append(filler)
            try:
                filler.connect(("127.0.0.1", self.port))
            except socket.timeout:
                return  # the queue is full
        raise Failure("the accept queue of the unreachable TV does not fill up")

    def commands(self):
        return []

    def close(self):
        for filler in self.fillers:
            filler.close()
        self.server.close()


class Run:
    """One run of the program with its options, its TV and a fresh logind."""

    def __init__(self, desktop, kelvarin, work, artefacts, name, options, tv, system_bus=True):
        self.name = name
        self.tv = tv
        self.desktop = desktop
        self.session = None
        self.logind = LogindMock()
        try:
            self.logind.start()
            folder = os.path.join(work, name.replace(" ", "-"))
            os.makedirs(folder)
            # Without one, the address names a socket that is not there.
            address = self.logind.address if system_bus else "unix:path=" + os.path.join(folder, "no-system-bus")
            desktop.env.update(DBUS_SYSTEM_BUS_ADDRESS=address, XDG_SESSION_ID=self.logind.session_id)
            with open(os.path.join(folder, "Kelvarin-remote.ini"), "wb") as out:
                out.write(options)
            # The program's output of each run stays in artefacts/<run>/kelvarin.log.
            run_artefacts = os.path.join(artefacts, name.replace(" ", "-"))
            os.makedirs(run_artefacts, exist_ok=True)
            self.log_path = os.path.join(run_artefacts, "kelvarin.log")
            self.session = Session(desktop, tv, kelvarin, folder, run_artefacts)
        except BaseException:
            self.close()
            raise

    def after_start(self):
        """The commands the TV receives from now on (the program may ask the TV things at its start)."""
        return len(self.tv.commands())

    def commands_since(self, mark):
        return self.tv.commands()[mark:]

    def wait_command(self, mark, command, what):
        wait_for("%s: %s at the TV" % (self.name, what), lambda: command in self.commands_since(mark), 15.0)

    def _bus(self, method, *args):
        return self.logind._gdbus("org.freedesktop.DBus", "/org/freedesktop/DBus", method, list(args))

    def program_connections(self):
        """The program's unique names on the system bus."""
        names = [n for n in self._bus("org.freedesktop.DBus.ListNames")[0] if n.startswith(":")]
        pid = self.session.process.pid
        return [n for n in names if self.logind._gdbus("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                       "org.freedesktop.DBus.GetConnectionUnixProcessID", [n],
                                                       check=False) == (pid,)]

    def program_match_rules(self):
        """What the program listens to on the system bus (the bus's own statistics)."""
        rules = self._bus("org.freedesktop.DBus.Debug.Stats.GetAllMatchRules")[0]
        return [rule for name in self.program_connections() for rule in rules.get(name, [])]

    def wait_listening(self, member):
        """Until the program listens to logind's signal `member`."""
        wait_for("%s: the program to listen to %s" % (self.name, member),
                 lambda: any("member='%s'" % member in rule for rule in self.program_match_rules()))

    def close(self):
        close_all(self.session, self.tv)
        self.logind.stop()


def sleep_and_wake(r):
    held = r.logind.wait_for_inhibitor(what="sleep", mode="delay")
    r.wait_listening("PrepareForSleep")
    confirm(held.who == "Kelvarin" and held.why == "Turning the TV off", "%s: the inhibitor says who and why" % r.name)
    mark = r.after_start()
    r.logind.prepare_for_sleep(True)
    r.wait_command(mark, OFF, "POWR0 before the sleep")
    r.logind.wait_for_no_inhibitor(LOGIND_DELAY_MAX_SECONDS)
    confirm(True, "%s: POWR0 at the TV and the inhibitor released" % r.name)
    mark = r.after_start()
    r.logind.prepare_for_sleep(False)
    r.wait_command(mark, ON, "POWR1 after the wake")
    r.logind.wait_for_inhibitor(what="sleep", mode="delay")
    confirm(True, "%s: POWR1 at the TV after the wake, and the inhibitor taken again" % r.name)
    check(len(r.logind.calls("Inhibit")) == 2, "%s: Inhibit asked %d times, expected twice"
          % (r.name, len(r.logind.calls("Inhibit"))))


def shutdown(r):
    r.logind.wait_for_inhibitor(what="shutdown", mode="delay")
    r.wait_listening("PrepareForShutdown")
    mark = r.after_start()
    r.logind.prepare_for_shutdown(True)
    r.wait_command(mark, OFF, "POWR0 before the shutdown")
    r.logind.wait_for_no_inhibitor(LOGIND_DELAY_MAX_SECONDS)
    confirm(True, "%s: POWR0 at the TV and the inhibitor released" % r.name)


def lock_and_unlock(r):
    # The session is looked up at the start: its signals are heard once logind has answered.
    r.wait_listening("Lock")
    mark = r.after_start()
    r.logind.lock()
    r.logind.set_locked_hint(True)
    r.wait_command(mark, OFF, "POWR0 at the lock")
    mark = r.after_start()
    r.logind.unlock()
    r.logind.set_locked_hint(False)
    r.wait_command(mark, ON, "POWR1 at the unlock")
    confirm(not r.logind.calls("Inhibit"), "%s: no inhibitor asked for the lock alone" % r.name)
    confirm(not any("PrepareFor" in rule for rule in r.program_match_rules()),
            "%s: not listening to sleep or shutdown for the lock alone" % r.name)


def nothing_chosen(r):
    # Had it connected, it would have by the time its icon is in the tray; a moment more for a late one.
    time.sleep(1.0)
    check(not r.program_connections(), "%s: the program is on the system bus" % r.name)
    mark = r.after_start()
    r.logind.prepare_for_sleep(True)
    r.logind.lock()
    time.sleep(1.0)
    check(not r.logind.calls("Inhibit"), "%s: Inhibit was asked" % r.name)
    check(OFF not in r.commands_since(mark), "%s: the TV was turned off" % r.name)
    confirm(True, "%s: not on the system bus, no Inhibit, the TV left alone" % r.name)


def without_system_bus(r):
    # Nothing to hear and nothing said of it; the tray goes on as ever.
    x, y = r.session.icon_centre()
    r.desktop.xdotool("mousemove", str(x), str(y), "click", "1")
    r.session.wait_menu("%s: the menu" % r.name)
    r.desktop.xdotool("key", "Escape")
    r.session.wait_no_menu()
    check(r.session.process.poll() is None, "%s: the program ended" % r.name)
    with open(r.log_path, encoding="utf-8", errors="replace") as log:
        said = [line for line in log if "bus" in line.lower()]
    check(not said, "%s: the program said %r" % (r.name, said))
    check(not r.tv.commands(), "%s: the TV received %r" % (r.name, r.tv.commands()))
    confirm(True, "%s: nothing said, the menu opens" % r.name)


GUARDED = dict(OffAtSleep=1, OnlyWhenShowingPc=1, PcInput=2)
# name, the TV (kelvarin-tvsim's options, "silent" or "unreachable"), FollowWhenTvCannotTell, whether POWR0
# goes out, whether the sleep is held until the bound.
GUARD_CASES = [
    ("shows the PC's input", ["--input", "2"], "leave", True, False),
    ("shows another input", ["--input", "1"], "leave", False, False),
    ("cannot tell, off chosen", ["--few-commands"], "off", True, False),
    ("cannot tell, leave chosen", ["--few-commands"], "leave", False, False),
    # Connected, it says nothing within the reply's window: that is its last word.
    ("does not answer", "silent", "off", False, False),
    # The connect itself hangs: the PC goes on at the bound.
    ("cannot be reached", "unreachable", "off", False, True),
]


def guard_tv(tvsim, kind):
    if kind == "silent":
        return SilentTv()
    if kind == "unreachable":
        return UnreachableTv()
    return Tv(tvsim, WARM_UP + kind)


def guarded_sleep(r, case):
    name, kind, _, turned_off, at_bound = case
    r.logind.wait_for_inhibitor(what="sleep", mode="delay")
    r.wait_listening("PrepareForSleep")
    mark = r.after_start()
    sent = r.logind.prepare_for_sleep(True)
    r.logind.wait_for_no_inhibitor(LOGIND_DELAY_MAX_SECONDS + 1.0)
    released = time.time()
    commands = r.commands_since(mark)
    if kind != "unreachable":
        check(ASK_INPUT in commands, "%s: the TV was not asked its input; it received %r" % (name, commands))
    if turned_off:
        check(OFF in commands, "%s: no POWR0 after the input; the TV received %r" % (name, commands))
    else:
        # The hold is gone: anything sent later would come after the PC went to sleep.
        time.sleep(0.3)
        check(OFF not in r.commands_since(mark), "%s: POWR0 went out; the TV received %r" % (name, commands))
    held = released - sent
    if at_bound:
        check(HOLD_BOUND_SECONDS - 0.5 <= held < LOGIND_DELAY_MAX_SECONDS,
              "%s: the sleep was held %.1f s, expected the bound of %.0f s" % (name, held, HOLD_BOUND_SECONDS))
    else:
        check(held < HOLD_BOUND_SECONDS - 0.5, "%s: the sleep was held %.1f s after the TV answered" % (name, held))
    confirm(True, "%s: %s; the sleep held %.2f s" % (name, "POWR0" if turned_off else "left on", held))


def main():
    args = session_arguments()
    if args is None:
        return SKIPPED
    work = tempfile.mkdtemp(prefix="kelvarin-follow-logind-")
    desktop = run = None
    try:
        desktop = Desktop(os.path.join(work, "home"))
        plain = [
            ("sleep and wake", follow_options(OffAtSleep=1, OnAtWake=1), sleep_and_wake),
            ("shutdown", follow_options(OffAtShutdown=1), shutdown),
            ("lock and unlock", follow_options(OffAtLock=1, OnAtUnlock=1), lock_and_unlock),
            ("nothing chosen", b"", nothing_chosen),
            ("without a system bus", follow_options(OffAtSleep=1, OffAtShutdown=1, OffAtLock=1, OnAtWake=1,
                                                    OnAtUnlock=1), without_system_bus),
        ]
        for name, options, scenario in plain:
            run = Run(desktop, args.kelvarin, work, args.artefacts, name, options, Tv(args.tvsim, WARM_UP),
                      system_bus=scenario is not without_system_bus)
            scenario(run)
            run.close()
            run = None
        for case in GUARD_CASES:
            name, kind, cannot_tell, _, _ = case
            tv = guard_tv(args.tvsim, kind)
            options = follow_options(WhenTvCannotTell=cannot_tell, **GUARDED)
            run = Run(desktop, args.kelvarin, work, args.artefacts, "guard " + name, options, tv)
            guarded_sleep(run, case)
            run.close()
            run = None
        print("PASSED: the TV followed logind's sleep, wake, shutdown and the session's lock; the guard in %d cases"
              % len(GUARD_CASES))
        return 0
    except Failure as failure:
        return report_failure(failure, desktop, run.tv if run else None,
                              os.path.join(args.artefacts, "follow-logind-failure.png"))
    finally:
        close_all(run, desktop)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
