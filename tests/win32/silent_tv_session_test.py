#!/usr/bin/env python3
"""kelvarin.exe under Wine with a TV that is there but does not answer the connect.

On a network of the test's own (test_network.py) the TV's address has a permanent neighbour entry and nobody
behind it, so its SYNs are dropped. Mute is chosen from the menu; while its connect waits (up to 21 s) a left
press opens the menu at once, and Exit chosen from it ends the program at once, long before the connect's
bound. The tray callbacks come from kelvarin-tray-driver.exe, as the shell would send them; menu choices go
through xdotool. Screenshots go to the work folder."""

import os
import time

import test_network
import wine_session
from desktop import EVENT_LEFT_DOWN, Desktop, check, program_folder, run_scenario, settings_file, wait_for

CONNECT_BOUND_S = 21
# Exit "at once", with room for Wine's own pace: far below the connect's bound.
EXIT_BOUND_S = 5


def scenario(args):
    test_network.enter(lan=True)
    os.makedirs(args.work, exist_ok=True)
    silent = test_network.add_silent_host(66)
    app, exe = program_folder(args.work, args.exe)
    with open(os.path.join(app, "Kelvarin.ini"), "wb") as f:
        f.write(settings_file(silent, 10002, "TV"))
    display = wine_session.Display()
    wine = wine_session.WinePrefix(args.prefix, display)
    # A server left from outside the namespace would make the program's sockets there.
    wine.stop_server()
    program = None
    try:
        d = Desktop(wine, args.driver, args.work)
        log = open(os.path.join(args.work, "kelvarin.log"), "w")
        program = wine.start(exe, cwd=app, log=log)
        ok, out = d.driver("wait-tray", seconds=120)
        check(ok, f"started in the tray from the settings file ({out})")

        d.driver("post", EVENT_LEFT_DOWN)
        menu = d.menu_rect()
        check(menu is not None, "a left press opens the menu")
        d.choose(menu, "2")  # Mute: its connect waits for the silent TV
        chosen = time.monotonic()
        check(d.driver("wait-no-menu", seconds=5)[0], "Mute closed the menu")
        check(wait_for("the connect to the TV", lambda: test_network.connecting_to(silent), 10),
              "Mute's connect waits for the TV")

        d.driver("post", EVENT_LEFT_DOWN)
        menu = d.menu_rect(seconds=5)
        check(menu is not None, "a left press while the connect waits opens the menu at once")
        d.screenshot("1-menu-while-connecting.png")
        d.choose(menu, "e")
        exited = time.monotonic()
        check(d.driver("wait-ended", seconds=EXIT_BOUND_S)[0], "Exit while the connect waits ended the program")
        took = time.monotonic() - exited
        check(time.monotonic() - chosen < CONNECT_BOUND_S, f"before the connect's bound ({took:.1f} s after Exit)")
        program.wait(30)
        check(not test_network.connecting_to(silent), "and no connect is left waiting")
    finally:
        wine_session.end(wine, display, program)


if __name__ == "__main__":
    run_scenario(scenario, ("exe", "driver", "prefix", "work"), __doc__)
