#!/usr/bin/python3
"""`kelvarin /FOLLOWPC` without a display against the simulated TV and python3-dbusmock's logind on a system bus of
its own (tests/support/logind_mock.py): how soon the TV hears of a sleep, how soon the sleep is let go, how long a
TV that never answers holds it, how soon the TV is turned on once it is back on the network after a wake, and
what the program costs while nothing happens.

Clocks, all time.time() of this script: a signal is stamped just before the script asks the mock to send it (on a
D-Bus connection of its own); the simulated TV's lines (it prints each command once it has answered it, and "back on
the network") as the script reads them; the inhibitor's release when the program's descriptor of it (the pipe whose
other end the mock holds, /proc/PID/fd) is seen gone, looked at every 0.2 ms.

Debian's /usr/bin/python3, which has the dbus module. Prints the table of bench/RESULTS.md.
usage: bench/follow_pc.py --kelvarin=build/bench/bin/kelvarin --tvsim=build/bench/bin/kelvarin-tvsim [--rounds 21]
"""

import argparse
import os
import re
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

for folder in ("tests/support", "tests/e2e"):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", folder))
import dbus  # noqa: E402
from checks import Failure, wait_for  # noqa: E402
from e2e_follow_pc import HOLD, Follower, Tv  # noqa: E402
from logind_mock import BUS_NAME as SERVICE  # noqa: E402
from logind_mock import MANAGER, MANAGER_PATH, MOCK, LogindMock  # noqa: E402

PROPERTIES = "org.freedesktop.DBus.Properties"

# The core's bound on holding the PC for the TV, and logind's own (InhibitDelayMaxSec's default).
HOLD_BOUND_S = 4.0
LOGIND_BOUND_S = 5.0
# The core tries to turn the TV on again this often after a wake.
RETRY_S = 1.0
SLEEP_WAKE = {"FollowOffAtSleep": 1, "FollowOnAtWake": 1}
GUARDED = {"FollowOffAtSleep": 1, "FollowOnAtWake": 1, "FollowOnlyWhenShowingPc": 1, "FollowPcInput": 1}
POLL_S = 0.0002


class Logind:
    """logind's mock on a connection of this script's own: a call costs a fraction of a millisecond, where a gdbus
    process costs several. Its signals are stamped just before they are asked for; the program's inhibitor is seen
    in the program's own descriptors (the pipe whose other end the mock holds)."""

    def __init__(self, mock):
        self.bus = dbus.bus.BusConnection(mock.address)
        self.manager = self.bus.get_object(SERVICE, MANAGER_PATH)
        bus_daemon = self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
        self.mock_pid = int(bus_daemon.GetConnectionUnixProcessID(SERVICE, dbus_interface="org.freedesktop.DBus"))

    def prepare_for_sleep(self, active):
        """PrepareForSleep(active); the time.time() just before it was asked of the mock."""
        self.manager.Set(MANAGER, "PreparingForSleep", dbus.Boolean(active), dbus_interface=PROPERTIES)
        sent = time.time()
        self.manager.EmitSignal(MANAGER, "PrepareForSleep", "b", [dbus.Boolean(active)], dbus_interface=MOCK)
        return sent

    def held(self):
        return any((str(row[1]), str(row[3])) == HOLD for row in self.manager.ListInhibitors(dbus_interface=MANAGER))

    def wait_held(self, seconds=10.0):
        wait_for("the inhibitor taken", self.held, seconds)

    def wait_released(self, seconds=10.0):
        wait_for("the inhibitor released, as logind sees it", lambda: not self.held(), seconds)

    def inhibitor_fd(self, pid):
        """The program's descriptor of its inhibitor: (path in /proc, its link), once it holds one."""
        def pipes(of):
            found = {}
            folder = f"/proc/{of}/fd"
            for fd in os.listdir(folder):
                try:
                    link = os.readlink(f"{folder}/{fd}")
                except OSError:
                    continue
                if link.startswith("pipe:"):
                    found[link] = f"{folder}/{fd}"
            return found

        def shared():
            theirs = pipes(self.mock_pid)
            ours = [(path, link) for link, path in pipes(pid).items() if link in theirs]
            return ours[0] if len(ours) == 1 else None
        return wait_for("the program's inhibitor descriptor", shared)


class SignalMonitor:
    """dbus-monitor on the test's bus: when a plain client of the bus has PrepareForSleep (its own stamps, the
    same clock), the floor under the program's figures."""

    def __init__(self, address):
        self.process = subprocess.Popen(
            ["dbus-monitor", "--address", address, "type='signal',member='PrepareForSleep'"],
            stdout=subprocess.PIPE, text=True)
        self.arrivals = []  # (time, active)
        self._stamp = None
        threading.Thread(target=self._read, daemon=True).start()
        time.sleep(0.3)  # it has become a monitor

    def _read(self):
        for line in self.process.stdout:
            if match := re.match(r"signal time=(\d+\.\d+) .*member=PrepareForSleep", line):
                self._stamp = float(match.group(1))
            elif self._stamp is not None and (match := re.match(r"\s+boolean (true|false)", line)):
                self.arrivals.append((self._stamp, match.group(1) == "true"))
                self._stamp = None

    def arrival(self, active, after):
        return wait_for("the signal at dbus-monitor", lambda: next(
            (t for t, a in list(self.arrivals) if a == active and t > after), None))

    def close(self):
        self.process.terminate()
        self.process.wait(5)


def closed_at(descriptor, seconds=10.0):
    """The time.time() at which the program's descriptor was first seen closed."""
    path, link = descriptor
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            if os.readlink(path) != link:
                return time.time()
        except OSError:
            return time.time()
        time.sleep(POLL_S)
    raise Failure("timed out waiting for the inhibitor's descriptor to close")


def line_at(tv, text, after, seconds=10.0):
    """The time at which the TV's first line starting with `text` and read after `after` was read."""
    def found():
        for stamp, line in tv.stamped():
            if stamp > after and line.startswith(text):
                return stamp
        return None
    return wait_for(f"the TV's line {text!r}", found, seconds)


def command_at(tv, command, after, seconds=10.0):
    return line_at(tv, '"' + command, after, seconds)


class Stage:
    """A folder, a TV and logind; a /FOLLOWPC program started on them as each measurement needs."""

    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.count = 0

    def program(self, logind, port, options):
        self.count += 1
        folder = os.path.join(self.work, f"program-{self.count}")
        os.makedirs(folder)
        return Follower(self.args.kelvarin, folder, port, options, logind, loader_log=False)


def sleep_rounds(stage, rounds, options, tv_arguments):
    """Per round: PrepareForSleep(true) to POWR0 at the TV, POWR0 to the inhibitor released, the wake's
    PrepareForSleep(false) to POWR1 at the TV, and each signal to its arrival at dbus-monitor. One program for all
    rounds."""
    to_off, to_release, to_on, floor = [], [], [], []
    tv = Tv(stage.args.tvsim, ["--warm-up-ms", "0", *tv_arguments])
    try:
        with LogindMock() as logind:
            program = stage.program(logind, tv.port, options)
            bus = Logind(logind)
            monitor = SignalMonitor(logind.address)
            try:
                for _ in range(rounds):
                    descriptor = bus.inhibitor_fd(program.process.pid)
                    time.sleep(0.2)
                    sent = bus.prepare_for_sleep(True)
                    released = closed_at(descriptor)
                    off = command_at(tv, "POWR0", sent)
                    to_off.append(off - sent)
                    floor.append(monitor.arrival(True, sent) - sent)
                    to_release.append(released - off)
                    bus.wait_released()
                    time.sleep(0.2)
                    woke = bus.prepare_for_sleep(False)
                    to_on.append(command_at(tv, "POWR1", woke) - woke)
                    bus.wait_held()
            finally:
                monitor.close()
                program.kill()
    finally:
        tv.close()
    return to_off, to_release, to_on, floor


def silent_tv_port(held):
    """A loopback port whose connects never complete: a listener with a backlog of 0 and its queue full, which
    drops every further SYN, as a TV that does not answer does. The sockets stay in `held` for the run."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(0)
    port = listener.getsockname()[1]
    held.append(listener)
    for _ in range(2):
        filler = socket.socket()
        filler.setblocking(False)
        try:
            filler.connect(("127.0.0.1", port))
        except BlockingIOError:
            pass
        held.append(filler)
    return port


def silent_rounds(stage, rounds):
    """Per round, a program of its own: PrepareForSleep(true) to the inhibitor released, the TV's connect pending."""
    held_for = []
    sockets = []
    try:
        port = silent_tv_port(sockets)
        time.sleep(0.2)
        for _ in range(rounds):
            with LogindMock() as logind:
                program = stage.program(logind, port, {"FollowOffAtSleep": 1})
                bus = Logind(logind)
                try:
                    descriptor = bus.inhibitor_fd(program.process.pid)
                    sent = bus.prepare_for_sleep(True)
                    held_for.append(closed_at(descriptor, HOLD_BOUND_S + 5) - sent)
                finally:
                    program.kill()
    finally:
        for s in sockets:
            s.close()
    return held_for


def network_back_rounds(stage, rounds, off_s):
    """Per round: the TV leaves the network at the wake (SIGUSR1) for off_s and a part of a second that differs from
    round to round, so that its return falls on every part of the program's second between two tries; then
    PrepareForSleep(false). The TV back on the network to POWR1 at the TV."""
    back_to_on = []
    for n in range(rounds):
        off_ms = int((off_s + n / rounds) * 1000)
        tv = Tv(stage.args.tvsim, ["--warm-up-ms", "0", "--off-network-ms", str(off_ms)])
        try:
            with LogindMock() as logind:
                program = stage.program(logind, tv.port, SLEEP_WAKE)
                bus = Logind(logind)
                try:
                    bus.wait_held()
                    sent = bus.prepare_for_sleep(True)
                    command_at(tv, "POWR0", sent)
                    bus.wait_released()
                    time.sleep(0.2)
                    left = time.time()
                    tv.process.send_signal(signal.SIGUSR1)
                    line_at(tv, "off the network", left)
                    bus.prepare_for_sleep(False)
                    back = line_at(tv, "back on the network", left, off_ms / 1000 + 5)
                    back_to_on.append(command_at(tv, "POWR1", back, 35) - back)
                finally:
                    program.kill()
        finally:
            tv.close()
    return back_to_on


def idle(stage, seconds):
    """CPU time and context switches of every thread while the program follows and nothing happens."""
    tv = Tv(stage.args.tvsim, [])
    try:
        with LogindMock() as logind:
            program = stage.program(logind, tv.port, SLEEP_WAKE)
            try:
                Logind(logind).wait_held()
                time.sleep(1)  # the start is not idling
                pid = program.process.pid
                before = cpu_and_switches(pid)
                time.sleep(seconds)
                after = cpu_and_switches(pid)
                threads = len(os.listdir(f"/proc/{pid}/task"))
                with open(f"/proc/{pid}/status") as f:
                    rss_kib = next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))
            finally:
                program.kill()
    finally:
        tv.close()
    return (after[0] - before[0]) * 1000 / os.sysconf("SC_CLK_TCK"), after[1] - before[1], threads, rss_kib


def cpu_and_switches(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])
    switches = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/status") as f:
            switches += sum(int(line.split()[1]) for line in f if "ctxt_switches" in line)
    return ticks, switches


def ms(values):
    return "%.2f ms" % (statistics.median(values) * 1000)


def row(figure, measured, goal="-", met="-"):
    print(f"| {figure} | {measured} | {goal} | {met} |")


def verdict(ok):
    return "yes" if ok else "**no**"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kelvarin", required=True)
    parser.add_argument("--tvsim", required=True)
    parser.add_argument("--rounds", type=int, default=21)
    parser.add_argument("--silent-rounds", type=int, default=5)
    parser.add_argument("--network-rounds", type=int, default=7)
    parser.add_argument("--idle-seconds", type=int, default=10)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="kelvarin-follow-bench-") as work:
        stage = Stage(args, work)
        off, release, on, floor = sleep_rounds(stage, args.rounds, SLEEP_WAKE, [])
        guarded_off, guarded_release, _, _ = sleep_rounds(stage, args.rounds, GUARDED, ["--input", "1"])
        silent = silent_rounds(stage, args.silent_rounds)
        back = {off_s: network_back_rounds(stage, args.network_rounds, off_s) for off_s in (3, 10)}
        cpu_ms, switches, threads, rss_kib = idle(stage, args.idle_seconds)
    print(f"`kelvarin /FOLLOWPC` without a display, the simulated TV and logind's mock on loopback (medians of "
          f"{args.rounds} rounds unless said):")
    print()
    print("| figure | measured | goal | met |")
    print("|---|---|---|---|")
    row("PrepareForSleep(true) to POWR0 at the TV", ms(off))
    row("PrepareForSleep(true) to POWR0 at the TV, asking the TV's input first (IAVD?, then POWR0)", ms(guarded_off))
    row("PrepareForSleep(true) to the signal at a plain client of the bus (dbus-monitor): the floor of both",
        ms(floor))
    row("POWR0 answered to the inhibitor released", ms(release), "< 10 ms", verdict(statistics.median(release) < 0.01))
    row("the same, asking the TV's input first", ms(guarded_release), "< 10 ms",
        verdict(statistics.median(guarded_release) < 0.01))
    row("PrepareForSleep(false) to POWR1 at the TV (the TV on the network)", ms(on))
    row(f"a TV that never answers (its connect pending): PrepareForSleep(true) to the inhibitor released, median; "
        f"largest of {len(silent)}", "%.3f s; %.3f s" % (statistics.median(silent), max(silent)),
        f"<= {HOLD_BOUND_S:.0f} s + 50 ms, < logind's {LOGIND_BOUND_S:.0f} s",
        verdict(max(silent) <= HOLD_BOUND_S + 0.05))
    for off_s, values in back.items():
        row(f"the TV off the network for {off_s} to {off_s + 1} s from the wake: back on the network to POWR1 at the "
            f"TV, median; largest of {len(values)}", "%s; %s" % (ms(values), "%.2f ms" % (max(values) * 1000)),
            f"<= {RETRY_S * 1000:.0f} ms (one try a second)", verdict(max(values) <= RETRY_S + 0.05))
    row(f"following, nothing happening, for {args.idle_seconds} s: CPU time; wake-ups (context switches), all "
        f"{threads} threads", f"{cpu_ms:.0f} ms; {switches}", "0; 0", verdict(cpu_ms == 0 and switches == 0))
    row("following: resident memory (VmRSS) after those seconds", "%.2f MiB" % (rss_kib / 1024))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        print(f"follow_pc: {failure}", file=sys.stderr)
        sys.exit(1)
