#!/usr/bin/env python3
"""Kelvarin on KDE Plasma 5 as people run it, on X11 or on Wayland (--session): Plasma's panel with its system
tray, Plasma as the notification server, the simulated TV, and the user's clicks. One fresh desktop for each:

- tray menu: the icon shows in Plasma's tray; a right and a left click each open the menu Plasma draws, and
  never a window of ours; Volume Up and Channel Up from it reach the TV; the channel mode's caption follows;
  "Settings..." restores the window and Enter sends it back to the tray; Exit writes the settings file;
- notices: Plasma shows them, with the program's icon; a dismissed notice, and a clicked one, end the
  program's wait at once;
- double click: the menu opened by the first press and closed by the second; nothing of ours opens.

Screenshots, every part's log and the watched bus messages stay in --artefacts, a folder for each desktop.
Exit status: 0 passed, 1 failed.
"""

import argparse
import sys
import time

from plasma_desktop import BACKGROUND, HEIGHT, PANEL_HEIGHT, WIDTH, PlasmaWayland, PlasmaX11
from checks import check, wait_for
from e2e_wayland import (NO_VOLUME, PROMPT_SECONDS, UNSUPPORTED, Kelvarin, Tray, double_click_is_the_menu,
                         exit_from_menu, is_icon_red, is_text, menu_session, on_one_desktop, run_sessions,
                         session_arguments)


# The top of a notice's popup: the program's name and the close button, red like the program's icon.
POPUP_HEADING = 28


def area_of(window):
    rect = window["rect"]
    return rect["x"], rect["y"], rect["width"], rect["height"]


class PlasmaTray(Tray):
    """The user's view of Plasma's system tray: the program's icon in the panel, and the menu that Plasma draws
    for it in a popup window of its own."""

    def icon(self):
        # Off the panel: the pointer on the icon brings up its tooltip.
        self.desktop.move_pointer(WIDTH // 2, HEIGHT // 3)
        shot = self.desktop.screenshot()
        red = shot.matching((WIDTH // 2, HEIGHT - PANEL_HEIGHT, WIDTH // 2, PANEL_HEIGHT), is_icon_red)
        if len(red) < 50:
            return None
        x, y, w, h = shot.bounds(red)
        return x + w // 2, y + h // 2

    def menu(self, name=None):
        # Off the menu: the entry under the pointer is lit up.
        self.desktop.move_pointer(WIDTH // 4, HEIGHT // 3)
        self.shot = self.desktop.screenshot(name)
        menus = self.desktop.plasma_windows("menu")
        if len(menus) != 1:
            return None
        area = area_of(menus[0])
        return area, self.shot.text_lines(area, is_text)

    def menu_up(self):
        return len(self.desktop.plasma_windows("menu")) == 1

    def drawn_elsewhere(self):
        """Points above the panel, outside the open menu and Plasma's notifications, that are not the desktop's
        background."""
        margin = 16  # the shadows of the menu, the notifications and the panel
        kept = [self.shown[0]] + [area_of(w) for w in self.desktop.plasma_windows("notification")]

        def stray(point):
            return self.shot.pixel(*point) != BACKGROUND and not any(
                x - margin <= point[0] < x + w + margin and y - margin <= point[1] < y + h + margin
                for x, y, w, h in kept)
        return [p for p in self.shot.matching((0, 0, WIDTH, HEIGHT - PANEL_HEIGHT - margin), lambda _: True, step=4)
                if stray(p)]


def in_the_tray(desktop, tv, program):
    environment = {name: desktop.env[name] for name in ("XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP")}
    kelvarin = Kelvarin(desktop, tv, program, environment=environment)
    tray = PlasmaTray(desktop, kelvarin)
    wait_for("the item with the watcher", lambda: tray.item_owners() == [kelvarin.pid])
    return kelvarin, tray


def tray_menu(desktop, tv, program):
    kelvarin, tray = in_the_tray(desktop, tv, program)
    menu_session(desktop, tv, kelvarin, tray)
    activations = desktop.bus_watch.calls("Activate")
    print("Plasma activated the item %d times (by plasmashell: %s)"
          % (len(activations), all(desktop.caller_pid(a["sender"]) == desktop.plasmashell for a in activations)))


def shown_notice(desktop, notice, before, name=None):
    """The notice (title, text) that Plasma was asked to show after the first `before` ones, once its popup is
    on screen where it stays (Plasma places it again once it knows its height): its id and its popup's area."""
    seen = []

    def found():
        new = desktop.bus_watch.notices()[before:]
        popups = [area_of(w) for w in desktop.plasma_windows("notification") if desktop.drawn(w)]
        seen.append(popups[0] if new and len(popups) == 1 else None)
        return seen[-1] and seen[-2:] == [seen[-1]] * 2 and (new[-1], seen[-1])
    shown, popup = wait_for("Plasma to show %r" % (notice,), found, 35)
    check((shown["title"], shown["text"]) == notice, "notice shown: %r" % shown)
    if name:
        desktop.screenshot(name)
    return shown["id"], popup


def shows_our_icon(desktop, notice):
    """Whether the popup shows the program's icon (its red points) below its heading: Plasma draws the
    notice's image there, and in the heading no icon at all for a theme name it cannot find."""
    _, (x, y, w, h) = notice
    return len(desktop.screenshot().matching((x, y + POPUP_HEADING, w, h - POPUP_HEADING), is_icon_red)) >= 100


def dismiss(desktop, notice):
    """A click on the popup's close button, the red one in its top right corner."""
    notice_id, (x, y, w, h) = notice
    shot = desktop.screenshot()
    red = shot.matching((x + w // 2, y, w // 2, POPUP_HEADING), is_icon_red)
    check(len(red) >= 20, "no close button on the notification at %r" % ((x, y, w, h),))
    bx, by, bw, bh = shot.bounds(red)
    desktop.click(bx + bw // 2, by + bh // 2)
    wait_for("Plasma to report the dismissal", lambda: desktop.bus_watch.closed(notice_id) == 2)


def click(desktop, notice):
    """A click on the popup's text, which invokes the notice's default action."""
    notice_id, (x, y, w, h) = notice
    desktop.click(x + w // 3, y + h * 2 // 3)
    wait_for("Plasma to report the click", lambda: desktop.bus_watch.invoked(notice_id) == ["default"])


def notices(desktop, tv, program):
    kelvarin, tray = in_the_tray(desktop, tv, program)
    # The TV in standby rejects the volume query: the warning, and once that has ended, the error.
    tray.open_menu("button1")
    tray.choose("1 - TV Off")
    tv.wait_commands(["POWR0   "])
    for end, how in ((dismiss, "dismissed"), (click, "clicked")):
        # Counted before the choice: the TV's ERR comes at once, and its warning with it.
        before = len(desktop.bus_watch.notices())
        tray.open_menu("button1")
        tray.choose("3 - Volume Up")
        tv.wait_commands(["VOLM????"])
        warning = shown_notice(desktop, UNSUPPORTED, before, "notice-to-be-%s.png" % how)
        check(shows_our_icon(desktop, warning), "the notice shows no icon of ours")
        ended = time.monotonic()
        end(desktop, warning)
        error = shown_notice(desktop, NO_VOLUME, before + 1)
        waited = time.monotonic() - ended
        print("the wait ended %.2f s after the warning was %s" % (waited, how))
        check(waited <= PROMPT_SECONDS, "the %s notice held the program for %.1f s" % (how, waited))
        dismiss(desktop, error)
    exit_from_menu(kelvarin, tray, 1)


def double_click(desktop, tv, program):
    kelvarin, tray = in_the_tray(desktop, tv, program)
    double_click_is_the_menu(desktop, kelvarin, tray)


SESSIONS = [
    ("tray menu", tray_menu),
    ("notices", notices),
    ("double click", double_click),
]
DESKTOPS = {"X11": PlasmaX11, "Wayland": PlasmaWayland}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--session", choices=sorted(DESKTOPS), required=True)
    parser.add_argument("--fake-input", required=True)
    parser.add_argument("--screenshot", required=True)
    args = session_arguments(parser, [name for name, _ in SESSIONS])
    plasma = DESKTOPS[args.session]
    return run_sessions(args, on_one_desktop(SESSIONS, lambda folder: plasma(folder, [args.fake_input, args.screenshot]),
                                             args.kelvarin))


if __name__ == "__main__":
    sys.exit(main())
