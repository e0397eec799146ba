#!/usr/bin/env python3
"""Kelvarin with a StatusNotifierItem tray on X11: a private D-Bus session where a stand-in panel takes the
item and a stand-in server takes the notifications, for the program's side of both protocols. (The real
trays and notification servers are met in the Wayland session.)

The item says it is a menu and points at its exported menu: the panel draws that menu and reports the line
chosen. Activate, as a tray sends it for the program itself, brings the settings window back, once however
many arrive; ContextMenu, from a tray that cannot draw the menu, opens ours at the given place, as a proper
popup that Escape closes. A balloon becomes a notification, and its dismissal or a click on it ends the notice.

Exit status: 0 passed, 1 failed, 77 skipped (the simulated TV was not built).
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from e2e_tray import SKIPPED, Desktop, Tv, close_all, report_failure
from checks import Failure, check, wait_for

# The menu's entries as the exported menu knows them: their fixed ids.
VOLUME_UP, CHANNEL_DOWN, EXIT = 4, 10, 17


class Bus:
    """A private session bus, with the stand-in panel and notification server on it."""

    def __init__(self, tray_host):
        self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.daemon.stdout.readline().strip()
        if not self.address:
            raise Failure("dbus-daemon did not start")
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address)
        self.host = subprocess.Popen([tray_host], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.lines = []
        threading.Thread(target=self._read, daemon=True).start()
        wait_for("the stand-in panel", lambda: "ready" in self.lines)

    def _read(self):
        for line in self.host.stdout:
            self.lines.append(line.rstrip("\n"))

    def tell(self, command):
        self.host.stdin.write(command + "\n")
        self.host.stdin.flush()

    def said(self, prefix):
        return [line[len(prefix):] for line in list(self.lines) if line.startswith(prefix)]

    def close(self):
        for process in (self.host, self.daemon):
            process.terminate()
            process.wait(5)


def scenario(desktop, bus, tv, program, settings, expected_settings, artefacts):
    log = open(os.path.join(artefacts, "kelvarin-sni.log"), "w")
    process = subprocess.Popen([program], cwd="/", env=desktop.env, stdout=log, stderr=log)
    try:
        wait_for("the item to register", lambda: len(bus.said("item ")) == 1)
        # Qt chose the StatusNotifierItem: nothing of ours was docked into icewm's XEmbed tray.
        check(not [w for w in desktop.windows() if w[3] <= 64 and w[4] <= 64], "an XEmbed icon was docked")
        menus = lambda: [w for w in desktop.windows() if w[5] and w[4] >= 150]
        wait_menu = lambda what: wait_for(what, lambda: menus() and menus()[0])[1:5]
        no_menu_for = lambda seconds: [check(not menus(), "a menu of ours opened") or time.sleep(0.05)
                                       for _ in range(int(seconds / 0.05))]
        bus.tell("describe")
        wait_for("the item's properties", lambda: bus.said("menu-is-item "))
        check(bus.said("menu-is-item ") == ["TRUE /MenuBar"], "item: %r" % bus.said("menu-is-item "))

        # "&3 - Volume Up" chosen in the panel's menu: sent, and no menu of ours follows.
        bus.tell("choose %d" % VOLUME_UP)
        tv.wait_commands(["VOLM????", "VOLM030 "])
        no_menu_for(1.0)

        # A panel that cannot draw the menu asks for ours: at its place, closed by Escape.
        x, y = 500, 200
        bus.tell("context %d %d" % (x, y))
        first = wait_menu("the menu after ContextMenu")
        desktop.screenshot(os.path.join(artefacts, "sni-menu.png"))
        check(abs(first[0] + first[2] // 2 - x) <= 2 and first[1] == y, "menu not at the asked place: %r" % (first,))
        desktop.xdotool("key", "Escape")
        wait_for("the menu to close", lambda: not menus())
        bus.tell("context %d %d" % (x, y))
        wait_menu("the menu after a second ContextMenu")
        desktop.xdotool("key", "6")
        tv.wait_commands(["CHUP    "])
        no_menu_for(1.0)

        # The rejected step's warning is a notification; dismissing it ends the notice at once.
        bus.tell("choose %d" % VOLUME_UP)
        wait_for("the notification", lambda: bus.said("notify "))
        check(bus.said("notify ") == ["Kelvarin :: Warning|This command seems to be unsupported by your TV.|30000"],
              "notifications: %r" % bus.said("notify "))
        tv.wait_commands(["VOLM????", "VOLM035 "])
        bus.tell("dismiss-notification")
        bus.tell("choose %d" % CHANNEL_DOWN)
        tv.wait_commands(["CHDW    "])

        # Three activations in quick succession, as a tray reports a double click: one restore, and no menu.
        for _ in range(3):
            bus.tell("activate %d %d" % (x, y))
        window = wait_for("the settings window", lambda: desktop.run(
            "xdotool", "search", "--onlyvisible", "--name", "^Kelvarin Settings$").split())[0]
        no_menu_for(1.0)
        desktop.xdotool("windowactivate", "--sync", window)
        desktop.xdotool("key", "Return")
        wait_for("the item to register again", lambda: len(bus.said("item ")) == 2)

        os.remove(settings)
        bus.tell("choose %d" % EXIT)
        check(process.wait(10) == 1, "exit status %r (1: a failure was reported)" % process.returncode)
        with open(settings, "rb") as written:
            check(written.read() == expected_settings, "settings not written as expected")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait(5)
        log.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kelvarin", required=True)
    parser.add_argument("--tvsim", default="")
    parser.add_argument("--tray-host", required=True)
    parser.add_argument("--artefacts", required=True)
    args = parser.parse_args()
    if not args.tvsim or not os.path.exists(args.tvsim):
        print("SKIPPED: kelvarin-tvsim is not built, so there is no TV to drive")
        return SKIPPED
    os.makedirs(args.artefacts, exist_ok=True)
    work = tempfile.mkdtemp(prefix="kelvarin-sni-")
    bus = desktop = tv = None
    try:
        bus = Bus(args.tray_host)
        desktop = Desktop(os.path.join(work, "home"), bus.address)
        tv = Tv(args.tvsim)
        folder = os.path.join(work, "program")
        os.makedirs(folder)
        program = os.path.join(folder, "kelvarin")
        shutil.copy(args.kelvarin, program)
        shutil.copy(os.path.join(os.path.dirname(args.kelvarin), "kelvarin-qt.so"), folder)
        settings = os.path.join(folder, "Kelvarin.ini")
        expected = ("[General]\r\nTVAddress=127.0.0.1\r\nTVPort=%d\r\n\r\n[State]\r\nChannelMode=TV\r\n"
                    % tv.port).encode("ascii")
        with open(settings, "wb") as out:
            out.write(expected)
        scenario(desktop, bus, tv, program, settings, expected, args.artefacts)
        print("PASSED: StatusNotifierItem session against the simulated TV")
        return 0
    except Failure as failure:
        if bus:
            print("The panel saw:\n  " + "\n  ".join(bus.lines))
        return report_failure(failure, desktop, tv, os.path.join(args.artefacts, "sni-failure.png"))
    finally:
        close_all(tv, desktop, bus)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
