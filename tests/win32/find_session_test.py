#!/usr/bin/env python3
"""Finding the TV in kelvarin.exe under Wine, as a user does it, against simulated TVs that announce
themselves (kelvarin-tvsim --announce) on a network of the test's own (test_network.py), never the LAN.

The first start without Kelvarin.ini puts the one TV found into the address field and says so; "Find TV..."
opens the dialog with its busy bar, lists each TV found, Cancel and Escape change nothing, the TV picked
(a click and OK, or the keys and Enter) goes into the address field with 10002 into the empty port field,
Tab goes through the list, OK and Cancel; with nothing to find the dialog says what to check and Enter does
nothing; a first start that finds two TVs opens the dialog with them. A TV that gets another address is found
again: after "Error connecting to TV." the program asks whether to use the new address, and Yes sends the
command there. Screenshots go to the work folder."""

import os
import re
import time

import test_network
import wine_session
from desktop import (EVENT_BALLOON_TIMEOUT, EVENT_LEFT_DOWN, Desktop, Failure, check, program_folder, run_scenario,
                     settings_file, wait_for)
from simulated_tv import TV

SEARCHING = "Looking for TVs on the network..."
PICK = "Pick your TV and press OK."
NOTHING = ("No TV was found. Check that the TV is on, that IP control is enabled in its network setup menu, and "
           "that this PC is on the same network as the TV.")
MODEL = "AQUOS LC-60LE650U"


class AnnouncingTV(TV):
    """kelvarin-tvsim on an address of the test network, answering searches and serving its description."""

    def __init__(self, tvsim, host, name, udn, port=0):
        super().__init__(tvsim, bind=test_network.add_address(host), port=port, announce=True, name=name,
                         model=MODEL, udn=udn)
        self.line = f"{name} ({MODEL}) at {self.address}"


class FindDialog:
    """What the Find TV dialog shows, as the driver reads it."""

    def __init__(self, out):
        found = re.match(r"status \[(.*)\] busy (\d) marquee (\d) ok (\d) picked (-?\d+) lines ?(.*)$", out)
        if not found:
            raise Failure(f"the Find TV dialog could not be read: {out!r}")
        self.status = found.group(1)
        self.busy, self.marquee, self.ok = (found.group(i) == "1" for i in (2, 3, 4))
        self.picked = int(found.group(5))
        self.lines = re.findall(r"\[([^\]]*)\]", found.group(6))


class Session:
    def __init__(self, d):
        self.d = d

    def dialog(self, command, *words, seconds=20):
        ok, out = self.d.driver(command, *words, seconds=seconds)
        check(ok, f"the Find TV dialog: {command} ({out})")
        return FindDialog(out)

    def open_dialog(self, how):
        if how == "click":
            self.d.click("control", "&Find TV...")
        else:
            self.d.keys("alt+f")
        check(self.d.driver("wait-title", "Find TV", seconds=20)[0], f"\"Find TV...\" ({how}) opens the dialog")

    def closed(self, what):
        check(self.d.driver("wait-no-title", "Find TV", seconds=20)[0], f"{what} closes the dialog")

    def click_button(self, caption):
        ok, out = self.d.driver("find-button", caption)
        check(ok, f"the dialog has its {caption} button ({out})")
        self.d.xdotool("mousemove", *out.split()[1:3])
        time.sleep(0.2)
        self.d.xdotool("click", 1)

    def focus(self):
        return self.d.driver("find-focus")[1]

    def fields(self):
        return self.d.field_text(1), self.d.field_text(2)

    def settings_line(self):
        out = self.d.driver("find-line-text")[1]
        return out[out.find("[") + 1:out.rfind("]")]

    def wait_field(self, n, text, seconds):
        return wait_for(f"field {n} to read {text!r}", lambda: self.d.field_text(n) == text, seconds)

    def replace_field(self, n, text):
        """Clicks into the field, selects what it holds and types over it, as a user does."""
        self.d.click("field", n)
        self.d.keys("End", "shift+Home", "BackSpace")
        if text:
            self.d.type(text)


def start_program(wine, exe, work, log, name="app"):
    app, copy = program_folder(work, exe, name)
    return wine.start(copy, cwd=app, log=log)


def exit_program(d, program):
    d.keys("Escape")  # Exit
    check(d.driver("wait-ended", seconds=30)[0], "Exit ended the program")
    program.wait(30)


def first_start_and_the_dialog(args, wine, d, tvs, log):
    s = Session(d)
    program = start_program(wine, args.exe, args.work, log)
    try:
        check(d.driver("wait-shown", seconds=60)[0], "without Kelvarin.ini the settings window shows")
        check(s.wait_field(1, tvs[0].address, 20), f"the first start put the TV found into the field ({s.fields()})")
        check(s.settings_line() == f"Kelvarin found your TV at {tvs[0].address}. Press Apply to use it.",
              f"the window says so ({s.settings_line()!r})")
        check(s.fields()[1] == "10002", "the port is the TVs' usual one")
        check(d.driver("wait-tray", seconds=1)[0] is False, "the user still presses Apply: no tray yet")
        d.screenshot("1-first-start-one-tv.png")

        s.replace_field(1, "10.1.2.3")
        s.replace_field(2, "")
        check(s.fields() == ("10.1.2.3", ""), f"typed over both fields ({s.fields()})")
        check(s.settings_line() == "", "the line goes once the address changes")

        s.open_dialog("click")
        seen = s.dialog("find-dialog")
        d.screenshot("2-find-dialog-searching.png")
        check(seen.busy and seen.marquee and seen.status == SEARCHING,
              f"it shows that it searches: a busy bar, \"{SEARCHING}\" ({vars(seen)})")
        seen = s.dialog("find-wait-end", seconds=20)
        check(seen.lines == [tvs[0].line] and seen.status == PICK and not seen.busy,
              f"the search ended with the TV listed ({vars(seen)})")
        check(seen.picked == 0 and seen.ok, "the one TV is picked, OK enabled")
        d.screenshot("3-find-dialog-one-tv.png")
        s.click_button("Cancel")
        s.closed("Cancel")
        check(s.fields() == ("10.1.2.3", ""), f"Cancel changed nothing ({s.fields()})")

        tvs.append(AnnouncingTV(args.tvsim, 3, "Bedroom", "uuid:tv-2"))
        s.open_dialog("alt+f")
        seen = s.dialog("find-wait-end", seconds=20)
        check(sorted(seen.lines) == sorted(tv.line for tv in tvs), f"both TVs are listed ({seen.lines})")
        check(s.focus().startswith("focus ListBox"), f"the list has the keyboard first ({s.focus()})")
        order = []
        for _ in range(3):
            d.keys("Tab")
            order.append(s.focus())
        check(order == ["focus Button [OK]", "focus Button [Cancel]", "focus ListBox []"],
              f"Tab goes to OK, Cancel, the list ({order})")
        bedroom = seen.lines.index(tvs[1].line)
        ok, out = d.driver("find-line", bedroom)
        check(ok, f"the Bedroom line is on screen ({out})")
        d.xdotool("mousemove", *out.split()[1:3])
        time.sleep(0.2)
        d.xdotool("click", 1)
        seen = s.dialog("find-dialog")
        check(seen.picked == bedroom and seen.ok, f"a click picks the Bedroom TV ({vars(seen)})")
        d.screenshot("4-find-dialog-two-tvs.png")
        s.click_button("OK")
        s.closed("OK")
        check(s.fields() == (tvs[1].address, "10002"),
              f"the TV picked is in the address field, 10002 in the empty port field ({s.fields()})")

        s.replace_field(2, "4321")
        s.open_dialog("alt+f")
        seen = s.dialog("find-wait-lines", 2, seconds=20)
        living = seen.lines.index(tvs[0].line)
        d.keys("Home", *(["Down"] * living), "Return")
        s.closed("Enter")
        check(s.fields() == (tvs[0].address, "4321"), f"Enter took the TV picked by keys; the port stays ({s.fields()})")
        s.open_dialog("alt+f")
        s.dialog("find-wait-lines", 1, seconds=20)
        d.keys("Escape")
        s.closed("Escape")
        check(s.fields() == (tvs[0].address, "4321"), f"Escape changed nothing ({s.fields()})")

        kept = s.fields()
        for tv in tvs:
            tv.stop()
        tvs.clear()
        s.open_dialog("alt+f")
        seen = s.dialog("find-wait-end", seconds=30)
        check(seen.status == NOTHING and not seen.lines and not seen.busy and not seen.ok,
              f"nothing found: the dialog says what to check ({vars(seen)})")
        d.screenshot("5-find-dialog-nothing-found.png")
        d.keys("Return")
        time.sleep(0.5)
        check(d.driver("wait-title", "Find TV", seconds=1)[0], "Enter with nothing picked leaves the dialog open")
        d.keys("Escape")
        s.closed("Escape")
        check(s.fields() == kept, f"nothing changed ({s.fields()})")
        exit_program(d, program)
    finally:
        if program.poll() is None:
            program.kill()


def first_start_with_two_tvs(args, wine, d, log):
    s = Session(d)
    tvs = [AnnouncingTV(args.tvsim, 2, "Living room", "uuid:tv-1"), AnnouncingTV(args.tvsim, 3, "Bedroom", "uuid:tv-2")]
    program = start_program(wine, args.exe, args.work, log, "app-two")
    try:
        check(d.driver("wait-title", "Find TV", seconds=60)[0], "a first start that finds two TVs opens the dialog")
        seen = s.dialog("find-dialog")
        check(sorted(seen.lines) == sorted(tv.line for tv in tvs) and seen.status == PICK and not seen.busy,
              f"it lists the TVs found and searches no more ({vars(seen)})")
        d.screenshot("6-first-start-two-tvs.png")
        d.keys("Return")
        s.closed("Enter")
        picked = next(tv for tv in tvs if tv.line == seen.lines[0])
        check(s.fields() == (picked.address, "10002"), f"the first line's TV is in the field ({s.fields()})")
        check(s.settings_line() == "", "the window's line says nothing of a pick")
        exit_program(d, program)
    finally:
        if program.poll() is None:
            program.kill()
        for tv in tvs:
            tv.stop()


def found_again(args, wine, d, log):
    """The TV's UDN learned from a command that reached it; the TV moves; the next command finds it again."""
    tv = AnnouncingTV(args.tvsim, 4, "Living room", "uuid:tv-9")
    app, copy = program_folder(args.work, args.exe, "app-found-again")
    with open(os.path.join(app, "Kelvarin.ini"), "wb") as f:
        f.write(settings_file(tv.address, tv.port, "TV"))
    known = os.path.join(app, "Kelvarin-tv.ini")
    program = wine.start(copy, cwd=app, log=log)
    moved = None
    try:
        check(d.driver("wait-tray", seconds=60)[0], "started in the tray from Kelvarin.ini")

        def mute():
            d.driver("post", EVENT_LEFT_DOWN)
            menu = d.menu_rect()
            check(menu is not None, "a left press opens the menu")
            d.choose(menu, "2")

        mute()
        check(wait_for("Mute at the TV", lambda: "MUTE0   " in tv.received(), 20), "Mute reached the TV")
        wait_for(f"the quiet search to write {known}", lambda: os.path.exists(known), 20)
        text = open(known, "rb").read()
        expected = f"[TV]\r\nTVAddress={tv.address}\r\nUDN=uuid:tv-9\r\n".encode()
        check(text == expected, f"a quiet search learned the TV's UDN ({text!r})")

        port = tv.port
        tv.stop()
        moved = AnnouncingTV(args.tvsim, 5, "Living room", "uuid:tv-9", port)
        mute()
        time.sleep(1)
        d.driver("post", EVENT_BALLOON_TIMEOUT)  # the "Error connecting to TV." balloon ends
        check(d.driver("wait-title", "Kelvarin", seconds=20)[0], "the program asks whether to use the new address")
        time.sleep(0.5)
        d.screenshot("7-found-again-question.png")
        d.keys("Return")  # Yes, the box's first button
        check(d.driver("wait-no-title", "Kelvarin", seconds=10)[0], "Enter answered the question")
        check(wait_for("Mute at the new address", lambda: "MUTE0   " in moved.received(), 20),
              "Yes sent the command to the new address")
        d.driver("post", EVENT_LEFT_DOWN)
        d.choose(d.menu_rect(), "e")  # Exit
        check(d.driver("wait-ended", seconds=30)[0], "Exit ended the program")
        program.wait(30)
        saved = open(os.path.join(app, "Kelvarin.ini"), "rb").read()
        check(saved == settings_file(moved.address, port, "TV"), f"Exit saved the new address ({saved!r})")
        text = open(known, "rb").read()
        check(text == f"[TV]\r\nTVAddress={moved.address}\r\nUDN=uuid:tv-9\r\n".encode(),
              f"the UDN is known at the new address ({text!r})")
    finally:
        if program.poll() is None:
            program.kill()
        for t in (tv, moved):
            if t is not None:
                t.stop()


def scenario(args):
    if not os.path.exists(args.tvsim):
        wine_session.skip(f"the simulated TV {args.tvsim} is not built")
    test_network.enter(lan=True)
    os.makedirs(args.work, exist_ok=True)
    display = wine_session.Display()
    wine = wine_session.WinePrefix(args.prefix, display)
    # A server left from outside the namespace would make the program's sockets there.
    wine.stop_server()
    tvs = [AnnouncingTV(args.tvsim, 2, "Living room", "uuid:tv-1")]
    log = open(os.path.join(args.work, "kelvarin.log"), "w")
    try:
        d = Desktop(wine, args.driver, args.work)
        first_start_and_the_dialog(args, wine, d, tvs, log)
        first_start_with_two_tvs(args, wine, d, log)
        found_again(args, wine, d, log)
    finally:
        for tv in tvs:
            tv.stop()
        wine_session.end(wine, display)


if __name__ == "__main__":
    run_scenario(scenario, ("exe", "driver", "tvsim", "prefix", "work"), __doc__)
