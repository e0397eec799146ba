#!/usr/bin/env python3
"""kelvarin.exe under Wine following the PC, against the simulated TV behind a link that holds each of the TV's
answers back for a tenth of a second.

Without an option, `wineboot --end-session` (WM_QUERYENDSESSION, then WM_ENDSESSION) ends the program as it
always did: nothing goes to the TV and Kelvarin.ini stays as it was. With the options in Kelvarin-remote.ini,
in the tray: the sleep (PBT_APMSUSPEND, broadcast as Windows does) sends POWR0 and is held until its answer
has reached the program, not longer than Windows allows; the wake (both resumes) sends POWR1; the session's
lock and unlock (WM_WTSSESSION_CHANGE) and the display's turning off and on (PBT_POWERSETTINGCHANGE with its
POWERBROADCAST_SETTING in the program's memory) turn the TV off and on; no input for a minute turns it off;
and `wineboot --end-session` sends POWR0, the program ending only after its answer. With only the sleep and the
wake chosen, the display's turning off and on sends nothing: Wine's PC has no Modern Standby (GetPwrCapabilities'
AoAc), where the display's off would be the sleep. The messages come from kelvarin-pc-events.exe, sent to the
program's windows as Windows sends them."""

import os
import re
import subprocess
import time

import wine_session
from delayed_link import DelayedLink
from desktop import Desktop, Failure, check, program_folder, run_scenario, settings_file, wait_for
from simulated_tv import TV

# Well inside the 0.2 s that the program gives the TV to answer.
ANSWER_DELAY_S = 0.1
SLEEP_HOLD_BOUND_MS = 1800  # the host's, below Windows' 2 s
FOLLOW_OPTIONS = {
    "FollowOffAtSleep": "1",
    "FollowOnAtWake": "1",
    "FollowOffAtShutdown": "1",
    "FollowOffAtLock": "1",
    "FollowOnAtUnlock": "1",
    "FollowOffWhenIdle": "1",
    "FollowIdleMinutes": "1",
}


def remote_settings(options):
    return ("[Following the PC]\r\n" + "".join(f"{key}={value}\r\n" for key, value in options.items())).encode("ascii")


class Session:
    """The program in the tray from its settings files, the TV behind the slow link."""

    def __init__(self, args, wine, name, options):
        self.args = args
        self.wine = wine
        self.tv = TV(args.tvsim)
        self.link = DelayedLink(self.tv.port, ANSWER_DELAY_S)
        self.app, exe = program_folder(args.work, args.exe, name)
        self.ini = os.path.join(self.app, "Kelvarin.ini")
        with open(self.ini, "wb") as f:
            f.write(settings_file("127.0.0.1", self.link.port, "TV"))
        if options:
            with open(os.path.join(self.app, "Kelvarin-remote.ini"), "wb") as f:
                f.write(remote_settings(options))
        self.desktop = Desktop(wine, args.driver, args.work)
        self.log = open(os.path.join(args.work, f"{name}.log"), "w")
        self.program = wine.start(exe, cwd=self.app, log=self.log)
        ok, out = self.desktop.driver("wait-tray", seconds=120)
        check(ok, f"started in the tray from its settings files ({out})")

    def send(self, command):
        """Sends the PC's event with kelvarin-pc-events.exe; gives its line."""
        code, out = self.wine.run(self.args.pc_events, command, timeout=60)
        check(code == 0, f"kelvarin-pc-events {command} reached the program ({out.strip()})")
        return out.strip()

    def turned(self, command, what, *events, seconds=15):
        """Sends the PC's events; checks that the TV then got the command."""
        since = len(self.tv.received())
        for event in events:
            self.send(event)
        try:
            wait_for(f"{command} at the TV {what}",
                     lambda: any(sent.startswith(command) for sent in self.tv.received()[since:]), seconds)
        except Failure as failure:
            raise Failure(f"{failure} (the TV got {self.tv.received()})")
        print(f"ok: {what}: {command} at the TV", flush=True)

    def end_session(self):
        """`wineboot --end-session`; gives when the program was seen to end."""
        wineboot = subprocess.Popen(["wineboot", "--end-session"], env=self.wine.env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        ended = wait_for("the program's end", lambda: self.program.poll() is not None and time.monotonic(), 30)
        wineboot.wait(60)
        return ended

    def close(self):
        if self.program.poll() is None:
            self.program.kill()
        self.link.close()
        self.tv.stop()
        self.log.close()


def without_options(args, wine):
    s = Session(args, wine, "plain", None)
    try:
        with open(s.ini, "rb") as f:
            before = f.read()
        s.end_session()
        check(s.program.wait(10) is not None, "without an option, wineboot --end-session ended the program")
        check(s.tv.received() == [], f"and sent nothing to the TV ({s.tv.received()})")
        with open(s.ini, "rb") as f:
            check(f.read() == before, "and left Kelvarin.ini as it was")
    finally:
        s.close()


def following(args, wine):
    s = Session(args, wine, "following", FOLLOW_OPTIONS)
    try:
        # The sleep: the broadcast's return waits for the TV's answer, and comes before the host's bound.
        since = len(s.link.answers())
        out = s.send("suspend")
        returned = time.monotonic()
        held_ms = int(re.search(r"after (\d+) ms", out).group(1))
        answers = s.link.answers()[since:]
        off = [at for sent, at in answers if sent.startswith("POWR0")]
        check(off, f"the sleep sent POWR0 to the TV ({s.tv.received()})")
        check(off[-1] < returned, "the sleep was held until the TV's answer had reached the program")
        check(held_ms < SLEEP_HOLD_BOUND_MS, f"and let go then, before the bound ({held_ms} ms)")

        s.turned("POWR1", "the wake", "resume-automatic", "resume-suspend")
        s.turned("POWR0", "the lock", "lock")
        s.turned("POWR1", "the unlock", "unlock")
        s.turned("POWR0", "the display off", "display-off")
        s.turned("POWR1", "the display on", "display-dimmed", "display-on")
        # Nothing touches Xvfb's pointer or keys from here on: a minute without input.
        s.turned("POWR0", "a minute without input", seconds=100)

        since = len(s.link.answers())
        ended = s.end_session()
        off = [at for sent, at in s.link.answers()[since:] if sent.startswith("POWR0")]
        check(off, f"wineboot --end-session sent POWR0 to the TV ({s.tv.received()})")
        check(off[-1] < ended, "and the program ended after its answer")
    finally:
        s.close()


def sleep_alone(args, wine):
    s = Session(args, wine, "sleep-alone", {"FollowOffAtSleep": "1", "FollowOnAtWake": "1"})
    try:
        since = len(s.link.answers())
        s.send("display-off")
        s.send("display-on")
        # A display's off told as the sleep would have been held until its TV-off's answer.
        suspended = time.monotonic()
        s.send("suspend")
        answers = s.link.answers()[since:]
        check(all(at > suspended for _, at in answers),
              f"without Modern Standby the display's off and on sent nothing ({s.tv.received()})")
        check(any(sent.startswith("POWR0") for sent, _ in answers), f"the sleep sent POWR0 ({s.tv.received()})")
        s.turned("POWR1", "the wake", "resume-automatic", "resume-suspend")
    finally:
        s.close()


def scenario(args):
    if not os.path.exists(args.tvsim):
        wine_session.skip(f"the simulated TV {args.tvsim} is not built")
    display = wine_session.Display()
    wine = wine_session.WinePrefix(args.prefix, display)
    try:
        without_options(args, wine)
        following(args, wine)
        sleep_alone(args, wine)
    finally:
        wine_session.end(wine, display)


if __name__ == "__main__":
    run_scenario(scenario, ("exe", "driver", "pc_events", "tvsim", "prefix", "work"), __doc__)
