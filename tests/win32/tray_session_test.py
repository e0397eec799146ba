#!/usr/bin/env python3
"""kelvarin.exe under Wine, driven as a user would drive it, against the simulated TV.

A command on the command line goes to the TV and the program ends. Started again, it goes to the
tray from its settings file; a left press on the icon opens the menu; Volume Up sends VOLM???? then
VOLM030 and the menu opens again where it was; Channel Number asks in a box; a real double click,
quick or at a user's pace, closes the menu that its first press opened and brings the settings
window back, two slow presses do not, and "Apply and minimize to tray" sends it back to the tray; a
restarted shell gets the icon back; with the TV gone a command shows a balloon whose wait a posted
balloon timeout ends (a menu opened during it opens at once), and a balloon that nobody closes ends
its wait by itself; a posted double click brings the settings window back; the About link shows the
About box; a port typed into the window and Exit write the settings file byte for byte. The first
press and the double clicks are real ones on Wine's tray icon; the other tray callbacks come from
kelvarin-tray-driver.exe, as the shell would send them; menu choices and typing go through xdotool.
Screenshots go to the work folder."""

import os
import time

import wine_session
from desktop import (EVENT_BALLOON_TIMEOUT, EVENT_DOUBLE_CLICK, EVENT_LEFT_DOWN,
                     Desktop, check, program_folder, run_scenario, settings_file)
from simulated_tv import TV



def scenario(args):
    if not os.path.exists(args.tvsim):
        wine_session.skip(f"the simulated TV {args.tvsim} is not built")
    tv = TV(args.tvsim)
    app, exe = program_folder(args.work, args.exe)
    ini = os.path.join(app, "Kelvarin.ini")
    with open(ini, "wb") as f:
        f.write(settings_file("127.0.0.1", tv.port, "TV"))

    display = wine_session.Display()
    wine = wine_session.WinePrefix(args.prefix, display)
    program = None
    try:
        d = Desktop(wine, args.driver, args.work)
        log = open(os.path.join(args.work, "kelvarin.log"), "w")

        # One command from the command line, typed in lower case: sent in upper case, then the program ends.
        once = wine.start(exe, "/cmd=mute0", cwd=app, log=log)
        check(tv.wait_for(["MUTE0   "], seconds=120), f"the command line sent MUTE0 ({tv.received()})")
        once.wait(60)
        check(d.driver("wait-ended", seconds=10)[0], "and the program ended without the /TRAY switch")

        program = wine.start(exe, cwd=app, log=log)
        ok, out = d.driver("wait-tray", seconds=120)
        check(ok, f"started in the tray from the settings file ({out})")
        time.sleep(1)
        d.screenshot("1-tray-icon.png")
        check(d.tray_icon_shown(), "the icon shows in the notification area")

        # A real press on the icon, at the right end of Wine's taskbar: the shell itself sends the callback.
        press = [wine_session.DESKTOP_SIZE[0] - 10, wine_session.DESKTOP_SIZE[1] - 10]
        d.xdotool("mousemove", *press)
        d.xdotool("mousedown", 1)
        menu = d.menu_rect()
        d.xdotool("mouseup", 1)
        check(menu is not None, "a left press on the icon opens the menu")
        d.screenshot("2-menu.png")

        d.choose(menu, "3")
        check(tv.wait_for(["VOLM????", "VOLM030 "]), f"Volume Up sent VOLM???? then VOLM030 ({tv.received()})")
        # The command ran, so the first menu had closed: a menu showing now was opened again.
        check(d.menu_rect() is not None, "the menu opened again")
        check(d.cursor() == press, "the pointer went back to where the left press was")

        d.choose(d.menu_rect(), "8")
        check(d.driver("wait-title", "Channel Number", seconds=10)[0], "Channel Number... asks for the number in a box")
        time.sleep(0.5)
        d.screenshot("3-input-box.png")
        d.type("7")
        d.keys("Return")
        check(tv.wait_for(["DCCH07  "]), f"the number 7 went to the TV as DCCH07 ({tv.received()})")
        check(d.driver("wait-no-menu", seconds=3)[0], "and the menu did not open again")

        # Real double clicks: the first press opens the menu; the second reaches the shell before the menu holds
        # the mouse, or the open menu after.
        for pace, delay_ms in (("a quick", 10), ("a user's", 150)):
            d.xdotool("mousemove", *press)
            d.xdotool("click", "--repeat", 2, "--delay", delay_ms, 1)
            ok, out = d.driver("wait-shown", seconds=10)
            d.screenshot(f"3-double-click-{delay_ms}ms.png")
            check(ok, f"{pace} real double click on the icon brought the settings window back ({out})")
            check(d.driver("wait-no-menu", seconds=3)[0], "and closed the menu that its first press opened")
            check(not d.tray_icon_shown(), "and took the icon out of the notification area")
            d.click("control", "&Apply and minimize to tray")
            check(d.driver("wait-tray", seconds=10)[0], "Apply and minimize to tray sent the window back to the tray")
            time.sleep(1)
            check(d.tray_icon_shown(), "with the icon in the notification area again")
        # Two presses further apart than the double-click time are two presses: the second closes the menu.
        d.xdotool("mousemove", *press)
        d.xdotool("click", "--repeat", 2, "--delay", 700, 1)
        check(d.driver("wait-no-menu", seconds=3)[0], "two slow presses: the second closed the menu")
        check(not d.driver("wait-shown", seconds=1)[0], "and the settings window stayed in the tray")

        # A shell that restarts forgets the icon and tells every program so.
        check(d.driver("forget-icon")[0], "the shell forgot the icon")
        time.sleep(1)
        check(not d.tray_icon_shown(), "the notification area is empty")
        d.driver("taskbar-created")
        time.sleep(1)
        check(d.tray_icon_shown(), "after TaskbarCreated the program added its icon again")

        tv.switch_off()  # its port refuses connections
        d.xdotool("mousemove", *press)
        d.driver("post", EVENT_LEFT_DOWN)
        menu = d.menu_rect()
        check(menu is not None, "the menu opens on a left press posted as the shell sends it")
        d.choose(menu, "c")  # Change Channel Mode: one exchange, then the menu would open again
        time.sleep(3)
        d.screenshot("4-balloon.png")
        check(d.driver("wait-no-menu", seconds=1)[0], "the refused connection holds the command in the notice's wait")
        # The wait holds nothing else: a press during it opens the menu at once, and closing it ends no wait.
        d.driver("post", EVENT_LEFT_DOWN)
        menu = d.menu_rect(seconds=5)
        check(menu is not None, "a left press during the notice's wait opens the menu at once")
        d.choose(menu, "Escape")
        check(d.driver("wait-no-menu", seconds=5)[0], "Escape closed it; the notice's wait goes on")
        time.sleep(1)
        check(d.driver("wait-no-menu", seconds=1)[0], "and nothing opened the menu again before the notice ended")
        d.driver("post", EVENT_BALLOON_TIMEOUT)
        check(d.menu_rect() is not None, "the posted balloon timeout ended the wait: the menu opened again")

        # Wine reports no balloon's end; the wait must still end by itself.
        d.choose(d.menu_rect(), "6")  # Channel Up, refused as well
        shown = time.monotonic()
        check(d.driver("wait-no-menu", seconds=5)[0], "Channel Up closed the menu")
        reopened = d.menu_rect(seconds=60) is not None
        waited = time.monotonic() - shown
        check(reopened and waited < 45, f"a balloon that nobody closes ends its wait by itself ({waited:.0f} s)")
        d.choose(d.menu_rect(), "Escape")
        check(d.driver("wait-no-menu", seconds=5)[0], "Escape closed the menu")

        d.driver("post", EVENT_DOUBLE_CLICK)
        ok, out = d.driver("wait-shown", seconds=10)
        check(ok, f"a double click brought the settings window back ({out})")
        time.sleep(0.5)
        d.screenshot("5-settings-window.png")
        check(not d.tray_icon_shown(), "and took the icon out of the notification area")

        d.click("control", "About Kelvarin...")
        check(d.driver("wait-title", "About Kelvarin", seconds=10)[0], "the About link shows the About box")
        time.sleep(0.5)
        d.screenshot("6-about-box.png")
        d.keys("Return")
        check(d.driver("wait-no-title", "About Kelvarin", seconds=10)[0], "Enter closed the About box")

        # A new port, typed as the user would; the field takes five characters at most.
        d.click("field", 2)
        d.keys("End", "shift+Home", "BackSpace")
        d.type("123456")
        d.click("control", "&Exit")
        check(d.driver("wait-ended", seconds=30)[0], "Exit ended the program")
        program.wait(30)
        with open(ini, "rb") as f:
            written = f.read()
        check(written == settings_file("127.0.0.1", "12345", "DTV"),
              f"Exit wrote the settings file byte for byte ({written!r})")
    finally:
        wine_session.end(wine, display, program)
        tv.stop()


if __name__ == "__main__":
    run_scenario(scenario, ("exe", "driver", "tvsim", "prefix", "work"), __doc__)
