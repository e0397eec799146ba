#!/usr/bin/env python3
"""`kelvarin /FOLLOWPC` without any display (no DISPLAY, no WAYLAND_DISPLAY): the program copied into a folder of
its own with its settings and the options in Kelvarin-remote.ini, the simulated TV on an ephemeral loopback
port, python3-dbusmock's logind on a system bus of the test's own.

Each case is a fresh program, TV and logind: the delay inhibitor "sleep:shutdown" is taken while an option needs
it; PrepareForSleep(true) and PrepareForShutdown(true) turn the TV off (asking it first which input it shows where
the options say so) and release the inhibitor once the TV has answered; PrepareForSleep(false) turns it on and
takes the inhibitor again; the session's Lock and Unlock through logind turn it off and on. SIGTERM and SIGINT
end the program with 0 and nothing on stderr. With no option chosen, without logind on the system bus, or without
its follow module, it says so on stderr and ends with 1, having asked logind for nothing. The program loads its
follow module, never the desktop module, Qt's GUI or libxcb.

Exit status: 0 passed, 1 failed, 77 skipped (no simulated TV, no follow module, or no python3-dbusmock).
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Failure, check, confirm, wait_for  # noqa: E402
from logind_mock import SESSION, LogindMock  # noqa: E402

SKIPPED = 77
SETTINGS = "[General]\r\nTVAddress=127.0.0.1\r\nTVPort=%d\r\n\r\n[State]\r\nChannelMode=TV\r\n"
FOLLOW_MODULE = "kelvarin-follow.so"
DESKTOP_MODULE = "kelvarin-qt.so"
# The program's delay inhibitor: who takes it, and its mode.
HOLD = ("Kelvarin", "delay")
NO_LOGIND = ("Kelvarin Error: /FOLLOWPC cannot hear when the PC sleeps or shuts down: logind is not on the system "
             "bus.\n")
NO_MODULE = "Kelvarin: kelvarin-follow.so, the part of the program that follows the PC, was not found beside it.\n"
NOTHING_CHOSEN = ("Kelvarin Error: /FOLLOWPC has nothing to follow: choose when the TV follows this PC with "
                  "\"With this PC...\" in the settings window, or in the Follow lines of Kelvarin-remote.ini.\n")
# Longer than the core's bound on holding the PC (4 s): a wait that passes it means the bound let the PC go.
HOLD_BOUND_SECONDS = 4.0


class Tv:
    """kelvarin-tvsim on an ephemeral loopback port; the commands it received, as it prints them, each line with
    the time.time() at which it was read."""

    def __init__(self, program, arguments):
        self.process = subprocess.Popen([program, "--port", "0", *arguments], stdout=subprocess.PIPE, text=True)
        first = self.process.stdout.readline()
        match = re.match(r"kelvarin-tvsim listening on 127\.0\.0\.1:(\d+)", first)
        if not match:
            raise Failure("unexpected first line of kelvarin-tvsim: " + first)
        self.port = int(match.group(1))
        self.lines = []
        self.stamps = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.stamps.append(time.time())
            self.lines.append(line.rstrip("\n"))

    def stamped(self):
        """[(time read, line)] of every line after the first."""
        return list(zip(self.stamps, self.lines))

    def commands(self):
        return [re.match(r'"([^"]*)"', line).group(1).rstrip()
                for line in list(self.lines) if line.startswith('"')]

    def wait_commands(self, expected, after=0, seconds=10.0):
        """Waits until the commands received after the first `after` are `expected`, in order."""
        wait_for(f"the TV to receive {expected!r} (it has {self.commands()[after:]!r})",
                 lambda: self.commands()[after:] == expected, seconds)

    def close(self):
        self.process.terminate()
        self.process.wait(5)


class Follower:
    """The program copied with its follow module (and the desktop module, to see that it is not loaded) into a
    folder of its own, with its settings and options, running `kelvarin /FOLLOWPC` without a display."""

    def __init__(self, kelvarin, folder, tv_port, options, logind, loader_log=True, system_bus=None,
                 follow_module=True):
        self.folder = folder
        program = os.path.join(folder, "kelvarin")
        shutil.copy(kelvarin, program)
        for module in (FOLLOW_MODULE, DESKTOP_MODULE) if follow_module else (DESKTOP_MODULE,):
            built = os.path.join(os.path.dirname(kelvarin), module)
            if os.path.exists(built):
                shutil.copy(built, folder)
        with open(os.path.join(folder, "Kelvarin.ini"), "wb") as out:
            out.write((SETTINGS % tv_port).encode("ascii"))
        with open(os.path.join(folder, "Kelvarin-remote.ini"), "wb") as out:
            out.write("".join(f"{key}={value}\r\n" for key, value in options.items()).encode("ascii"))
        env = logind.env()
        if system_bus is not None:
            env["DBUS_SYSTEM_BUS_ADDRESS"] = system_bus
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        # No keyring or login of the user's own may take part.
        env["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
        if loader_log:
            env["LD_DEBUG"] = "files"
            env["LD_DEBUG_OUTPUT"] = os.path.join(folder, "loaded")
        self.stderr_path = os.path.join(folder, "stderr")
        with open(self.stderr_path, "wb") as errors:
            self.process = subprocess.Popen([program, "/FOLLOWPC"], cwd="/", env=env, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=errors)

    def stderr(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def loaded(self):
        """The files the dynamic loader mapped for the program (LD_DEBUG=files), one text of their paths; a file only
        looked for is not among them."""
        text = ""
        for name in os.listdir(self.folder):
            if name.startswith("loaded"):
                with open(os.path.join(self.folder, name), errors="replace") as f:
                    text += f.read()
        return "\n".join(re.findall(r"file=(\S+) \[\d+\];\s+generating link map", text))

    def end(self, how=signal.SIGTERM, seconds=10.0):
        self.process.send_signal(how)
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired as error:
            self.process.kill()
            self.process.wait()
            raise Failure(f"the program did not end within {seconds} s of signal {how}") from error

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def held(logind):
    return [i for i in logind.inhibitors() if (i.who, i.mode) == HOLD]


def wait_for_hold(logind, what):
    """The program's delay inhibitor, once taken and the program listens for what it holds back: `what` ("sleep",
    "shutdown", "sleep:shutdown")."""
    for member in what.split(":"):
        logind.wait_for_listener("PrepareForSleep" if member == "sleep" else "PrepareForShutdown")
    inhibitor = wait_for("the delay inhibitor", lambda: (held(logind) or [None])[0])
    check(inhibitor.what == what, f"the inhibitor holds back {what!r} (it holds {inhibitor.what!r})")
    return inhibitor


def wait_for_no_hold(logind, seconds=10.0):
    wait_for("the delay inhibitor released", lambda: not held(logind), seconds)


def sleep_and_wake(run):
    """Off at sleep, on at wake: the hold, POWR0 and the release, POWR1 and the hold taken again."""
    tv, logind = run.tv, run.logind
    wait_for_hold(logind, "sleep")
    logind.prepare_for_sleep(True)
    tv.wait_commands(["POWR0"])
    wait_for_no_hold(logind, HOLD_BOUND_SECONDS - 1)
    confirm(tv.commands() == ["POWR0"], "PrepareForSleep(true): POWR0 at the TV, then the inhibitor released")
    logind.prepare_for_sleep(False)
    tv.wait_commands(["POWR1"], after=1)
    wait_for_hold(logind, "sleep")
    confirm(len(held(logind)) == 1, "PrepareForSleep(false): POWR1 at the TV and the inhibitor taken again, once")


def shutdown(run):
    """Off at sleep and at shutdown: one inhibitor for both; at the shutdown POWR0 and the release."""
    wait_for_hold(run.logind, "sleep:shutdown")
    check(len(held(run.logind)) == 1, "one inhibitor for both")
    run.logind.prepare_for_shutdown(True)
    run.tv.wait_commands(["POWR0"])
    wait_for_no_hold(run.logind, HOLD_BOUND_SECONDS - 1)
    confirm(True, "PrepareForShutdown(true): POWR0 at the TV, then the inhibitor released")


def guarded_sleep(expected):
    """Off at sleep only while the TV shows the PC's input: what the TV received, and the hold let go."""
    def steps(run):
        wait_for_hold(run.logind, "sleep")
        run.logind.prepare_for_sleep(True)
        run.tv.wait_commands(expected)
        wait_for_no_hold(run.logind, HOLD_BOUND_SECONDS - 1)
        time.sleep(0.3)  # nothing more follows
        confirm(run.tv.commands() == expected, f"PrepareForSleep(true): the TV received {expected}, the hold let go")
    return steps


def lock_and_unlock(run):
    """Off at lock, on at unlock, through logind's session: no hold, as only sleep and shutdown are held."""
    tv, logind = run.tv, run.logind
    logind.wait_for_listener("Lock", SESSION, logind.session_path)
    logind.wait_for_listener("Unlock", SESSION, logind.session_path)
    logind.lock()
    tv.wait_commands(["POWR0"])
    logind.unlock()
    tv.wait_commands(["POWR1"], after=1)
    confirm(not held(logind), "the session's Lock and Unlock: POWR0, then POWR1, and no inhibitor taken")


def ends_saying(message, what):
    """The program ends by itself with 1, `message` on stderr, having asked for no inhibitor and sent nothing."""
    def steps(run):
        try:
            status = run.program.process.wait(10)
        except subprocess.TimeoutExpired as error:
            raise Failure(f"{what}: the program did not end") from error
        check(status == 1, f"{what}: the exit status is 1 (it was {status})")
        check(run.program.stderr() == message, f"{what}: the message on stderr: " + repr(run.program.stderr()))
        check(not run.logind.calls("Inhibit"), f"{what}: no inhibitor asked for")
        check(run.tv.commands() == [], f"{what}: nothing sent to the TV")
        confirm(True, f"{what}: the message on stderr, exit 1, no inhibitor")
    return steps


SLEEP_WAKE = {"FollowOffAtSleep": 1, "FollowOnAtWake": 1}
GUARD = {"FollowOffAtSleep": 1, "FollowOnlyWhenShowingPc": 1, "FollowPcInput": 2}

# name, the options' lines, the simulated TV's arguments, the steps, how the program is ended (None: by itself),
# and what differs in the program's setting (Follower's keywords)
CASES = [
    ("sleep and wake, ended by SIGTERM", SLEEP_WAKE, [], sleep_and_wake, signal.SIGTERM, {}),
    ("sleep and shutdown, ended by SIGINT", {"FollowOffAtSleep": 1, "FollowOffAtShutdown": 1}, [], shutdown,
     signal.SIGINT, {}),
    ("the TV shows the PC's input", GUARD, ["--input", "2"], guarded_sleep(["IAVD?", "POWR0"]), signal.SIGTERM, {}),
    ("the TV shows another input", GUARD, ["--input", "3"], guarded_sleep(["IAVD?"]), signal.SIGTERM, {}),
    ("the TV cannot tell, left alone", GUARD, ["--few-commands"], guarded_sleep(["IAVD?"]), signal.SIGTERM, {}),
    ("the TV cannot tell, turned off anyway", dict(GUARD, FollowWhenTvCannotTell="off"), ["--few-commands"],
     guarded_sleep(["IAVD?", "POWR0"]), signal.SIGTERM, {}),
    ("lock and unlock through logind", {"FollowOffAtLock": 1, "FollowOnAtUnlock": 1}, [], lock_and_unlock,
     signal.SIGTERM, {}),
    ("no option chosen", {}, [], ends_saying(NOTHING_CHOSEN, "no option chosen"), None, {}),
    ("no system bus", SLEEP_WAKE, [], ends_saying(NO_LOGIND, "no system bus"), None,
     {"system_bus": "unix:path=/nonexistent/bus"}),
    ("the follow module missing", SLEEP_WAKE, [], ends_saying(NO_MODULE, "the follow module missing"), None,
     {"follow_module": False}),
]


class Run:
    def __init__(self, tv, logind, program):
        self.tv = tv
        self.logind = logind
        self.program = program


def run_case(args, work, name, options, tv_arguments, steps, ending, setting):
    print(f"--- {name}", flush=True)
    folder = os.path.join(work, re.sub(r"\W+", "-", name))
    os.makedirs(folder)
    tv = Tv(args.tvsim, tv_arguments)
    program = None
    try:
        with LogindMock() as logind:
            program = Follower(args.kelvarin, folder, tv.port, options, logind, **setting)
            run = Run(tv, logind, program)
            steps(run)
            if ending is not None:
                status = program.end(ending)
                check(status == 0, f"ended by signal {ending}: exit status 0 (it was {status})")
                check(program.stderr() == "", "nothing on stderr: " + repr(program.stderr()))
                check(not logind.inhibitors(), "no inhibitor left once it ended")
                confirm(True, f"signal {ending}: exit 0, nothing on stderr, no inhibitor left")
            loaded = program.loaded()
            check((FOLLOW_MODULE in loaded) == setting.get("follow_module", True), "the follow module was loaded")
            check(DESKTOP_MODULE not in loaded and "libQt6Gui" not in loaded and "libxcb" not in loaded,
                  "neither the desktop module nor Qt's GUI nor libxcb was loaded")
    except Failure:
        if program is not None:
            print("the program's stderr: " + repr(program.stderr()), flush=True)
        raise
    finally:
        if program is not None:
            program.kill()
        tv.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kelvarin", required=True)
    parser.add_argument("--tvsim", default="")
    args = parser.parse_args()
    if not args.tvsim or not os.path.exists(args.tvsim):
        print("SKIPPED: the simulated TV was not built")
        return SKIPPED
    if not os.path.exists(os.path.join(os.path.dirname(args.kelvarin), FOLLOW_MODULE)):
        print(f"SKIPPED: this build has no {FOLLOW_MODULE}")
        return SKIPPED
    if subprocess.run(["/usr/bin/python3", "-c", "import dbusmock"], capture_output=True).returncode != 0:
        print("SKIPPED: python3-dbusmock is not installed")
        return SKIPPED
    work = tempfile.mkdtemp(prefix="kelvarin-follow-")
    try:
        for case in CASES:
            run_case(args, work, *case)
    except Failure as failure:
        print(f"FAILED: {failure}", flush=True)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("PASSED: /FOLLOWPC follows logind without a display and ends cleanly", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
