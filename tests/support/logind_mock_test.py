#!/usr/bin/env python3
"""The tests' logind (logind_mock.py) as a client of logind meets it: its session found by the calls a client
makes, a "delay" inhibitor whose descriptor shows in ListInhibitors until it is closed and whose call is in the
log with its time, the signals a test sends arriving on the bus, and nothing left running after the test, also
when it failed inside."""

import os
import select
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from checks import Failure, confirm, wait_for  # noqa: E402
from logind_mock import MANAGER, MANAGER_PATH, SESSION, SYSTEM_PYTHON, LogindMock  # noqa: E402

SKIPPED = 77

# A client of logind in dbus-python that holds sleep as the program does: a "delay" inhibitor taken at the
# start, let go at PrepareForSleep(true), taken again at PrepareForSleep(false).
HOLDING_CLIENT = """
import os
import dbus
import dbus.mainloop.glib
from gi.repository import GLib
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SystemBus()
manager = dbus.Interface(bus.get_object("org.freedesktop.login1", "/org/freedesktop/login1"),
                         "org.freedesktop.login1.Manager")
held = []
def take():
    held.append(manager.Inhibit("sleep:shutdown", "Kelvarin", "Turning the TV off first", "delay").take())
def sleeping(active):
    if active:
        os.close(held.pop())
        print("let go", flush=True)
    else:
        take()
        print("taken again", flush=True)
bus.add_signal_receiver(sleeping, "PrepareForSleep", "org.freedesktop.login1.Manager", "org.freedesktop.login1",
                        "/org/freedesktop/login1")
take()
print("taken", flush=True)
GLib.MainLoop().run()
"""


class Lines:
    """The lines a child prints, each read within a bound."""

    def __init__(self, process):
        self.process = process
        self.buffer = b""
        self.seen = []

    def until(self, what, seconds=10.0):
        """The first line (from the next unread on) that holds `what`."""
        deadline = time.monotonic() + seconds
        while True:
            while b"\n" in self.buffer:
                line, self.buffer = self.buffer.split(b"\n", 1)
                text = line.decode(errors="replace")
                self.seen.append(text)
                if what in text:
                    return text
            left = deadline - time.monotonic()
            ready = select.select([self.process.stdout], [], [], max(left, 0))[0]
            chunk = os.read(self.process.stdout.fileno(), 4096) if ready else b""
            if not chunk:
                raise Failure(f"no line with {what!r} came; seen: {self.seen[-5:]}")
            self.buffer += chunk


def end(process):
    if process.poll() is None:
        process.kill()
    process.wait()
    for stream in (process.stdin, process.stdout):
        if stream is not None:
            stream.close()


def check_session(logind):
    session = logind.session_path
    for how, method, argument in (("GetSession(auto)", "GetSession", "auto"),
                                  ("GetSession(self)", "GetSession", "self"),
                                  ("GetSession of its id", "GetSession", logind.session_id),
                                  ("GetSessionByPID", "GetSessionByPID", f"uint32 {os.getpid()}")):
        confirm(logind.call(MANAGER_PATH, f"{MANAGER}.{method}", argument) == (session,),
                f"{how} gives the test's session")
    confirm(logind.env({})["XDG_SESSION_ID"] == logind.session_id, "the program's environment names the session")
    sessions = logind.call(MANAGER_PATH, f"{MANAGER}.ListSessions")[0]
    confirm([row[0] for row in sessions] == [logind.session_id] and sessions[0][1] == os.getuid(),
            "ListSessions holds the one session, of the test's user")


def check_inhibitor(logind):
    confirm(logind.inhibitors() == [], "no inhibitor at the start")
    confirm(logind.listeners("PrepareForSleep") == [], "no one listens for PrepareForSleep at the start")
    client = subprocess.Popen([SYSTEM_PYTHON, "-c", HOLDING_CLIENT], env=logind.env(), stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE)
    try:
        before = time.time()
        lines = Lines(client)
        lines.until("taken")
        held = logind.wait_for_inhibitor(what="sleep:shutdown", mode="delay", seconds=5)
        confirm((held.who, held.why) == ("Kelvarin", "Turning the TV off first"),
                "ListInhibitors shows the delay inhibitor with its who and why")
        taken = logind.wait_for_call("Inhibit", seconds=5)
        confirm(len(taken) == 1 and taken[0].args == ("sleep:shutdown", "Kelvarin", "Turning the TV off first",
                                                      "delay"), "the log holds the Inhibit call with its arguments")
        confirm(before - 1 <= taken[0].time <= time.time() + 1, "the call's time is the wall clock's")
        confirm(len(logind.wait_for_listener("PrepareForSleep", seconds=5)) == 1,
                "the client's match rule for PrepareForSleep is seen")
        time.sleep(0.3)
        confirm(len(logind.inhibitors()) == 1, "the inhibitor stays while its descriptor is open")

        sent = logind.prepare_for_sleep(True)
        lines.until("let go")
        logind.wait_for_no_inhibitor(seconds=5)
        confirm(True, "closing the descriptor releases the inhibitor")
        released = logind.wait_for_call("InhibitorReleased", seconds=5)
        confirm(len(released) == 1 and released[0].args == taken[0].args and released[0].time >= sent,
                "the log holds the release, after the signal, with its time")

        logind.prepare_for_sleep(False)
        lines.until("taken again")
        logind.wait_for_inhibitor(what="sleep:shutdown", mode="delay", seconds=5)
        confirm(len(logind.calls("Inhibit")) == 2, "taken again after the wake")
        client.kill()
        client.wait()
        logind.wait_for_no_inhibitor(seconds=5)
        confirm(True, "a client that dies lets go of its inhibitor")
    finally:
        end(client)


def check_signals(logind):
    monitor = subprocess.Popen(["gdbus", "monitor", "--system", "--dest", "org.freedesktop.login1"],
                               env=logind.env(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
    try:
        lines = Lines(monitor)
        session = logind.session_path
        logind.wait_for_listener("Lock", SESSION, session, seconds=5)
        confirm(True, "the monitor's match rule is seen")
        cases = (
            ("PrepareForSleep(true)", lambda: logind.prepare_for_sleep(True),
             f"{MANAGER_PATH}: {MANAGER}.PrepareForSleep (true,)"),
            ("PrepareForSleep(false)", lambda: logind.prepare_for_sleep(False),
             f"{MANAGER_PATH}: {MANAGER}.PrepareForSleep (false,)"),
            ("PrepareForShutdown(true)", lambda: logind.prepare_for_shutdown(True),
             f"{MANAGER_PATH}: {MANAGER}.PrepareForShutdown (true,)"),
            ("the session's Lock", logind.lock, f"{session}: org.freedesktop.login1.Session.Lock ()"),
            ("the session's Unlock", logind.unlock, f"{session}: org.freedesktop.login1.Session.Unlock ()"),
            ("LockedHint true", lambda: logind.set_locked_hint(True), "{'LockedHint': <true>}"),
            ("LockedHint false", lambda: logind.set_locked_hint(False), "{'LockedHint': <false>}"),
            ("loginctl lock-session's way", lambda: logind.call(MANAGER_PATH, f"{MANAGER}.LockSession",
                                                                logind.session_id),
             f"{session}: org.freedesktop.login1.Session.Lock ()"),
        )
        for what, send, expected in cases:
            sent = send()
            lines.until(expected, seconds=5)
            if isinstance(sent, float):
                confirm(abs(sent - time.time()) < 5, f"{what}: the time it was sent")
            confirm(True, f"{what} arrives on the bus")
        confirm(logind.locked_hint() is False, "LockedHint reads what was set last")
        sleeps = [c for c in logind.calls("emit") if c.args[1:2] == (f"{MANAGER}.PrepareForSleep",)]
        confirm([c.args[2] for c in sleeps[-2:]] == [True, False] and sleeps[-2].time <= sleeps[-1].time,
                "the log holds the signals sent, with their times")
    finally:
        end(monitor)


def check_cleanup():
    """A test that fails inside the block leaves no bus, no mock and no folder behind."""
    kept = {}
    try:
        with LogindMock() as logind:
            kept.update(bus=logind._bus.pid, mock=logind._mock.pid, folder=logind.folder)
            raise Failure("a test fails here")
    except Failure as failure:
        confirm(str(failure) == "a test fails here", "the test's own failure comes through")
    for name in ("bus", "mock"):
        wait_for(f"the {name} gone", lambda pid=kept[name]: not os.path.exists(f"/proc/{pid}") or
                 open(f"/proc/{pid}/stat").read().split()[2] == "Z", 5)
    confirm(not os.path.exists(kept["folder"]), "the bus, the mock and the folder are gone after a failure")


def main():
    if not os.path.exists(SYSTEM_PYTHON) or subprocess.run(
            [SYSTEM_PYTHON, "-c", "import dbusmock, dbus"], capture_output=True).returncode != 0:
        print("SKIPPED: python3-dbusmock is not installed")
        return SKIPPED
    try:
        with LogindMock() as logind:
            check_session(logind)
            check_inhibitor(logind)
            check_signals(logind)
        check_cleanup()
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    print("PASSED")
    return 0


if __name__ == "__main__":
    sys.exit(main())
