#!/usr/bin/env python3
"""A TV that is there but does not answer the connect, on a real X desktop (Xvfb, icewm's tray, xdotool).

The script runs itself again in a network namespace of its own: a veth pair whose far end has no address,
and a permanent neighbour entry for the TV's address there, so that the far end's kernel drops the SYNs, as a
TV turned off a moment ago, or one asleep on Wi-Fi, does. While a command waits for that connect the menu
opens at once and Exit ends the program at once; a command left to wait gets "Error connecting to TV." at the
connect's bound (21 s), the same as a command from the command line without a display, which waits the same
way and ends with its message on stderr.

Exit status: 0 passed, 1 failed, 77 skipped (no network namespace here).
"""

import argparse
import fcntl
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Failure, check, wait_for  # noqa: E402
from e2e_tray import SKIPPED, Desktop, Session, close_all, report_failure  # noqa: E402

SILENT_TV = "192.168.77.66"
CONNECT_BOUND_S = 21.0
# An Exit that ends "at once", with room for a loaded machine: the program itself ends in milliseconds.
EXIT_BOUND_S = 1.0
INSIDE = "--inside-namespace"


def hardware_address(interface):
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        request = fcntl.ioctl(s.fileno(), 0x8927, struct.pack("256s", interface.encode()))  # SIOCGIFHWADDR
    return ":".join("%02x" % b for b in request[18:24])


def make_silent_network():
    for command in (["ip", "link", "set", "lo", "up"], ["ip", "link", "add", "kv0", "type", "veth", "peer", "name", "kv1"],
                    ["ip", "addr", "add", "192.168.77.1/24", "dev", "kv0"], ["ip", "link", "set", "kv0", "up"],
                    ["ip", "link", "set", "kv1", "up"]):
        subprocess.run(command, check=True)
    subprocess.run(["ip", "neigh", "replace", SILENT_TV, "lladdr", hardware_address("kv1"), "dev", "kv0", "nud",
                    "permanent"], check=True)


class SilentTv:
    """What the session's settings name: the silent address, the TV's usual port."""
    port = 10002

    def close(self):
        pass


def connecting(process):
    """The process's connects under way (SYN sent, no answer yet) to the silent TV."""
    out = subprocess.run(["ss", "-Htnp", "state", "syn-sent", "dst", SILENT_TV], capture_output=True, text=True,
                         check=True).stdout
    return [line for line in out.splitlines() if "pid=%d," % process.pid in line]


def choose_mute(s):
    s.press_icon(["mousedown", "1", "mouseup", "1"])
    s.wait_menu("the menu for Mute")
    s.desktop.xdotool("key", "2")
    chosen = time.monotonic()
    s.wait_no_menu()
    # The next press is a press of its own, not the second of a double click.
    time.sleep(1.0)
    return chosen


def scenario(s):
    # The command waits for the TV's connect; meanwhile the menu opens, and closes, as at any other time.
    chosen = choose_mute(s)
    wait_for("Mute's connect to the TV", lambda: connecting(s.process))
    s.press_icon(["mousedown", "1", "mouseup", "1"])
    s.wait_menu("the menu while the connect waits")
    s.shot("menu-while-connecting.png")
    s.desktop.xdotool("key", "Escape")
    s.wait_no_menu()
    # At the connect's bound the notice comes, and not before.
    wait_for("the notice at the connect's bound", s.balloons, CONNECT_BOUND_S + 10)
    waited = time.monotonic() - chosen
    print("notice after %.1f s" % waited)
    check(waited >= CONNECT_BOUND_S - 0.5, "the notice came after %.1f s, before the connect's bound" % waited)
    s.shot("notice.png")
    _, bx, by, bw, bh, _ = s.balloons()[0]
    s.desktop.xdotool("mousemove", str(bx + bw // 3), str(by + bh // 2), "click", "1")
    wait_for("the notice to end", lambda: not s.balloons())

    # Another command waits for its connect; Exit ends the program at once, the waiting socket with it.
    choose_mute(s)
    wait_for("the next connect to the TV", lambda: connecting(s.process))
    s.press_icon(["mousedown", "1", "mouseup", "1"])
    s.wait_menu("the menu for Exit while the connect waits")
    pressed = time.monotonic()
    s.desktop.xdotool("key", "e")
    s.process.wait(CONNECT_BOUND_S + 10)
    took = time.monotonic() - pressed
    print("Exit took %.3f s" % took)
    check(took < EXIT_BOUND_S, "Exit took %.2f s while a connect waited" % took)
    wait_for("the icon to leave the tray at the end", lambda: not s.find_icon(), 5.0)


def start_console_command(kelvarin, folder, log):
    """`kelvarin /CMD=MUTE0` without a display, its settings naming the silent TV; started now, checked later."""
    os.makedirs(folder)
    program = os.path.join(folder, "kelvarin")
    shutil.copy(kelvarin, program)
    with open(os.path.join(folder, "Kelvarin.ini"), "wb") as out:
        out.write(("[General]\r\nTVAddress=%s\r\nTVPort=10002\r\n\r\n[State]\r\nChannelMode=TV\r\n"
                   % SILENT_TV).encode("ascii"))
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    return subprocess.Popen([program, "/CMD=MUTE0"], env=env, stdin=subprocess.DEVNULL, stdout=log,
                            stderr=subprocess.PIPE, text=True), time.monotonic()


def check_console_command(process, started):
    _, errors = process.communicate(timeout=CONNECT_BOUND_S + 20)
    waited = time.monotonic() - started
    print("the command from the command line ended after %.1f s: %r" % (waited, errors))
    check(process.returncode != 0, "the command from the command line ended with 0")
    check("Error connecting to TV." in errors, "the command from the command line said: %r" % errors)
    check(waited >= CONNECT_BOUND_S - 0.5, "it gave up after %.1f s, before the connect's bound" % waited)


def inside(args):
    make_silent_network()
    os.makedirs(args.artefacts, exist_ok=True)
    work = tempfile.mkdtemp(prefix="kelvarin-silent-")
    desktop = session = None
    console_log = open(os.path.join(args.artefacts, "console.log"), "w")
    try:
        console = start_console_command(args.kelvarin, os.path.join(work, "console"), console_log)
        desktop = Desktop(os.path.join(work, "home"))
        program_folder = os.path.join(work, "program")
        os.makedirs(program_folder)
        session = Session(desktop, SilentTv(), args.kelvarin, program_folder, args.artefacts, SILENT_TV)
        scenario(session)
        check_console_command(*console)
        print("PASSED: a silent TV holds nothing; screenshots in " + args.artefacts)
        return 0
    except Failure as failure:
        return report_failure(failure, desktop, None, os.path.join(args.artefacts, "failure.png"))
    finally:
        close_all(session, desktop)
        console_log.close()
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kelvarin", required=True)
    parser.add_argument("--artefacts", required=True)
    parser.add_argument(INSIDE, action="store_true")
    args = parser.parse_args()
    if args.inside_namespace:
        return inside(args)
    if shutil.which("unshare") is None or subprocess.run(["unshare", "-n", "true"]).returncode != 0:
        print("SKIPPED: no network namespace can be made here (root needed)")
        return SKIPPED
    return subprocess.run(["unshare", "-n", sys.executable, os.path.abspath(__file__), INSIDE] + sys.argv[1:]).returncode


if __name__ == "__main__":
    sys.exit(main())
