#!/usr/bin/env python3
"""Kelvarin on GNOME Shell 43 with the AppIndicator extension, as people run it, against the simulated TV. One
fresh desktop for each of these:

- Wayland: the shell headless, the program a Wayland client, the user's hands through mutter's RemoteDesktop;
- Xwayland: the same shell, the program on X as QT_QPA_PLATFORM=xcb asks;
- X11: the shell on Xvfb, the program on X, the user's hands by xdotool.

In each: the item shows in the top bar (the extension's indicator, and its icon in a screenshot); a right and a
left click open the menu that the shell draws from the program's exported menu, and no window of ours; Volume
Up reaches the TV; the channel mode's caption follows in that menu; a double click brings the settings window
back with one Activate, and Enter sends it to the tray again; a notice shows as a banner with the program's
icon, and a click on it, or its close button, ends the program's wait at once (the next notice follows); Exit
writes the settings file and takes the item away. The time each step took is printed.

Screenshots and every part's log stay in --artefacts, a folder for each desktop. Exit status: 0 passed,
1 failed.
"""

import argparse
import json
import os
import sys
import time

# gnome_desktop finds the helpers of the Wayland and X sessions.
from gnome_desktop import HEIGHT, GnomeDesktop
from checks import Failure, check, wait_for
import e2e_wayland
from e2e_wayland import MENU_LINES, NO_VOLUME, PROMPT_SECONDS, UNSUPPORTED, is_icon_red, run_sessions, \
    session_arguments

SETTINGS_TITLE = "Kelvarin Settings"
MODE_CAPTION = "Current Channel Mode: %s"
# The quickest a person moves the pointer from the icon to an entry of the menu.
REACTION = 0.25
# MetaWindowClientType: how the shell tells a Wayland client's window from an X one.
WAYLAND_CLIENT, X11_CLIENT = 0, 1


class Kelvarin(e2e_wayland.Kelvarin):
    """The program with its settings in a folder of the desktop's user, started as from GNOME's launcher (the
    desktop's environment says which session it is)."""

    LAUNCHER = {}

    def __init__(self, desktop, tv, kelvarin, environment=None, files=None):
        self.started = time.monotonic()
        super().__init__(desktop, tv, kelvarin, environment=environment, files=files)

    def windows(self, title=None):
        return [w for w in self.desktop.windows_of(self.pid) if title is None or w["title"] == title]


class Calls:
    """The traffic between the shell and the program's item and menu, as dbus-monitor logs it."""

    def __init__(self, desktop):
        self.log = desktop.artefact("item-calls.log")
        desktop.start("item-calls", ["dbus-monitor", "--session", "interface='org.kde.StatusNotifierItem'",
                                     "interface='com.canonical.dbusmenu'"])

    def count(self, method):
        with open(self.log, errors="replace") as written:
            return written.read().count("member=%s\n" % method)


class Panel:
    """The user's view of the top bar: the extension's indicator for the program's item, and the menu the shell
    draws for it."""

    def __init__(self, desktop, kelvarin):
        self.desktop = desktop
        self.kelvarin = kelvarin
        self.calls = Calls(desktop)
        self.key = None
        self.double_click = desktop.eval("imports.gi.Clutter.Settings.get_default().double_click_time") / 1000
        self.times = {}

    def find(self):
        """The key of the indicator for the program's item in the panel's status area, or None."""
        for key, bus_name in self.desktop.eval("""Object.entries(Main.panel.statusArea)
                .filter(([key, button]) => key.startsWith('appindicator-') && button._indicator)
                .map(([key, button]) => [key, button._indicator.busName])"""):
            if self.desktop.pid_of(bus_name) == self.kelvarin.pid:
                return key
        return None

    def wait_shown(self):
        self.key = wait_for("the program's indicator in the top bar", self.find, 15)
        return self.key

    def indicator(self, member=""):
        return "Main.panel.statusArea[%s]%s" % (json.dumps(self.key), member)

    def box(self, actor):
        """Where an actor is on the screen: x, y, width, height (None each before it is laid out)."""
        return self.desktop.eval("""(() => { const a = %s;
            const [x, y] = a.get_transformed_position(); const [w, h] = a.get_transformed_size();
            return [x, y, w, h].map(Math.round); })()""" % actor)

    def icon_drawn(self, name=None):
        """The number of the icon's red points that a screenshot shows inside the indicator."""
        x, y, w, h = self.box(self.indicator())
        if None in (x, y, w, h):
            return 0
        shot = self.desktop.screenshot(name)
        return len(shot.matching((x, y, w, h), is_icon_red))

    def menu_open(self):
        return self.desktop.eval(self.indicator(".menu.isOpen"))

    def menu_items(self):
        """The menu's entries, separators left out: caption, whether it can be chosen, and where it is."""
        return self.desktop.eval("""%s.menu._getMenuItems()
            .filter(item => !(item instanceof imports.ui.popupMenu.PopupSeparatorMenuItem))
            .map(item => { const [x, y] = item.get_transformed_position(); const [w, h] = item.get_transformed_size();
                return [item.label.text, item.reactive, [x, y, w, h].map(Math.round)]; })""" % self.indicator())

    def watch_open(self):
        """Keeps the monotonic time (µs) of every opening of the menu from now on, as the shell sees it."""
        self.desktop.eval("""(() => { const menu = %s.menu; menu._kelvarinOpened = [];
            if (!menu._kelvarinWatched) {
                menu._kelvarinWatched = true;
                menu.connect('open-state-changed', (m, open) => open &&
                    m._kelvarinOpened.push(imports.gi.GLib.get_monotonic_time()));
            } })()""" % self.indicator())

    def openings(self):
        return [t / 1e6 for t in self.desktop.eval(self.indicator(".menu._kelvarinOpened"))]

    def click_icon(self, button="left", count=1):
        # The shell takes a press on the icon within the double-click time of the press before (on the icon,
        # or on an entry of its menu) for the second of a double click: a person's clicks come further apart.
        time.sleep(max(0.0, self.desktop.last_press + self.double_click + 0.1 - time.monotonic()))
        x, y, w, h = self.box(self.indicator())
        return self.desktop.click(x + w // 2, y + h // 2, button, count)

    def open_menu(self, button, name=None, mode="TV", watch=0.0):
        """Opens the menu with a click on the icon and checks it: the program's entries, and for `watch` seconds
        more no window of ours and no Activate."""
        activations = self.calls.count("Activate")
        self.watch_open()
        pressed = self.click_icon(button)
        wait_for("the shell's menu after a %s click" % button, self.menu_open, 5)
        self.opened = self.openings()[0]
        self.times.setdefault("press to menu open (%s)" % button, []).append(self.opened - pressed)
        expected = [MODE_CAPTION % mode if line == MODE_CAPTION % "TV" else line for line in MENU_LINES]

        def complete():
            self.shown = self.menu_items()
            laid_out = all(None not in place for _, _, place in self.shown)
            return laid_out and [caption for caption, _, _ in self.shown] == expected
        try:
            wait_for("the program's menu entries", complete, 3)
        except Failure:
            raise Failure("menu after a %s click: %r, not %r" % (button, [i[0] for i in self.shown], expected))
        if name:
            self.desktop.screenshot(name)
        deadline = time.monotonic() + watch
        while True:
            ours = self.kelvarin.windows()
            check(not ours, "a window of ours came with the menu: %r" % ours)
            if time.monotonic() >= deadline:
                break
            time.sleep(0.1)
        check(self.calls.count("Activate") == activations, "a %s click activated the item" % button)
        check(self.menu_open(), "the menu closed by itself after a %s click" % button)

    def choose(self, caption):
        """An entry of the open menu, clicked in its middle (the part of it on the screen) as soon as a person
        could: the shell loses a click that comes within some 20 ms of the menu's opening, and moves the entries
        while it lays the menu out."""
        time.sleep(max(0.0, self.opened + REACTION - time.monotonic()))
        (x, y, w, h), = [place for text, reactive, place in self.menu_items() if text == caption and reactive]
        chosen = self.desktop.click(x + w // 2, y + min(h, HEIGHT - y) // 2)
        wait_for("the menu to close", lambda: not self.menu_open())
        return chosen

    def close_menu(self):
        self.desktop.key("Escape")
        wait_for("the menu to close", lambda: not self.menu_open())

    def gone(self):
        return self.find() is None


class Banners:
    """The shell's banner for the notification showing, through Eval."""

    BANNER = "Main.messageTray._banner"

    def __init__(self, desktop, panel):
        self.desktop = desktop
        self.panel = panel

    def showing(self):
        """(title, text) of the banner on the screen, or None."""
        return self.desktop.eval("%s ? [%s.titleLabel.text, %s.bodyLabel.text] : null" % ((self.BANNER,) * 3))

    def wait(self, notice, seconds=10.0):
        """Waits for the notice's banner, and keeps it up as a person does who is about to act on it: with the
        pointer on it (else the shell hides it after 4 s, into its message list)."""
        wait_for("the banner %r" % (notice,), lambda: self.showing() == list(notice), seconds)
        shown = time.monotonic()

        def hovered():
            # From below: on X11 a banner that shows under a resting pointer, or before the shell takes input
            # there, is not hovered.
            x, y, w, h = self.panel.box(self.BANNER)
            if None in (x, y, w, h):
                return False
            self.desktop.move_pointer(x + w // 2, y + h + 20)
            self.desktop.move_pointer(x + w // 2, y + h // 2)
            return self.desktop.eval("Main.messageTray._bannerBin.hover")
        wait_for("the pointer on the banner", hovered, 3)
        return shown

    def our_icon(self):
        """Whether the banner's icon shows the program's icon (its red points) rather than a placeholder."""
        x, y, w, h = self.panel.box(self.BANNER + "._iconBin")
        shot = self.desktop.screenshot()
        return len(shot.matching((x, y, w, h), is_icon_red)) >= 30

    def click(self):
        x, y, w, h = self.panel.box(self.BANNER)
        return self.desktop.click(x + w // 2, y + h // 2)

    def close(self):
        """The banner's close button, which shows while the pointer is on the banner."""
        wait_for("the banner's close button", lambda: self.desktop.eval(self.BANNER + "._closeButton.reactive"), 3)
        x, y, w, h = self.panel.box(self.BANNER + "._closeButton")
        return self.desktop.click(x + w // 2, y + h // 2)


def session(desktop, tv, program, client_type, environment=None):
    kelvarin = Kelvarin(desktop, tv, program, environment)
    panel = Panel(desktop, kelvarin)
    times = panel.times
    panel.wait_shown()
    times["start to indicator"] = [time.monotonic() - kelvarin.started]
    wait_for("the icon drawn in the top bar", lambda: panel.icon_drawn() >= 30)
    times["start to icon drawn"] = [time.monotonic() - kelvarin.started]
    panel.icon_drawn("top-bar.png")

    # Both clicks open the shell's menu; a choice runs the command, and nothing of ours opens.
    panel.open_menu("right", "menu-right-click.png", watch=1.0)
    panel.close_menu()
    panel.open_menu("left", "menu-left-click.png", watch=1.0)
    chosen = panel.choose("3 - Volume Up")
    tv.wait_commands(["VOLM????", "VOLM030 "])
    times["Volume Up to the TV set (polled)"] = [time.monotonic() - chosen]
    check(not kelvarin.windows(), "windows after Volume Up: %r" % kelvarin.windows())

    # The channel mode's caption follows the mode in the shell's menu.
    panel.open_menu("left")
    for mode, command in (("DTV", "IDTV    "), ("TV", "ITVD    ")):
        panel.choose("Change Channel Mode")
        tv.wait_commands([command])
        panel.open_menu("left", "menu-%s.png" % mode, mode=mode)
    panel.close_menu()

    # A double click is one Activate: the settings window comes back and the item leaves the top bar.
    activations = panel.calls.count("Activate")
    pressed = panel.click_icon("left", count=2)
    window = wait_for("the settings window", lambda: kelvarin.windows(SETTINGS_TITLE), 5)[0]
    times["double click to settings window"] = [time.monotonic() - pressed]
    wait_for("the item to leave the top bar", panel.gone)
    time.sleep(1.0)
    check(panel.calls.count("Activate") == activations + 1,
          "%d Activate calls for a double click" % (panel.calls.count("Activate") - activations))
    check(len(kelvarin.windows()) == 1, "windows after a double click: %r" % kelvarin.windows())
    check(window["client"] == client_type, "the settings window's client type is %d, not %d"
          % (window["client"], client_type))
    desktop.screenshot("settings-window.png")
    focused = desktop.eval("global.display.focus_window && global.display.focus_window.get_title()")
    check(focused == SETTINGS_TITLE, "the focus is on %r, not on the settings window" % focused)
    # Enter is "Apply and minimize to tray".
    desktop.key("Return")
    panel.wait_shown()
    wait_for("the settings window to go", lambda: not kelvarin.windows())
    wait_for("the icon drawn again", lambda: panel.icon_drawn() >= 30)

    notices(desktop, tv, panel)

    # Exit writes the settings file and ends the program (1: it reported failures); its item goes with it.
    os.remove(kelvarin.settings)
    panel.open_menu("left")
    panel.choose("Exit")
    ended = kelvarin.process.wait(10)
    check(ended == 1, "exit status %d, not 1" % ended)
    with open(kelvarin.settings, "rb") as written:
        content = written.read()
    check(content == kelvarin.expected_settings, "settings written: %r" % content)
    wait_for("the item to leave the top bar at the end", panel.gone)
    for step, seen in times.items():
        print("  %s: %s s" % (step, ", ".join("%.3f" % t for t in seen)))


def notices(desktop, tv, panel):
    """With the TV in standby a volume step gives two notices, one after the other: a click on the first banner
    ends the wait, and so does its close button the second time; the next banner follows at once."""
    banners = Banners(desktop, panel)
    panel.open_menu("left")
    panel.choose("1 - TV Off")
    tv.wait_commands(["POWR0   "])
    for first, second, end in ((Banners.click, Banners.close, "click"), (Banners.close, Banners.click, "close")):
        panel.open_menu("left")
        chosen = panel.choose("3 - Volume Up")
        tv.wait_commands(["VOLM????"])
        shown = banners.wait(UNSUPPORTED)
        panel.times.setdefault("Volume Up to banner", []).append(shown - chosen)
        if end == "click":
            desktop.screenshot("banner.png")
        check(banners.our_icon(), "the banner shows another icon than ours (a placeholder)")
        ended = first(banners)
        followed = banners.wait(NO_VOLUME, PROMPT_SECONDS)
        panel.times.setdefault("banner %s to the next banner" % end, []).append(followed - ended)
        second(banners)
        wait_for("the banner to go", lambda: banners.showing() is None, 5)


SESSIONS = [
    ("wayland", False, WAYLAND_CLIENT, None),
    ("xwayland", False, X11_CLIENT, {"QT_QPA_PLATFORM": "xcb"}),
    ("x11", True, X11_CLIENT, None),
]


def main():
    args = session_arguments(argparse.ArgumentParser(), [s[0] for s in SESSIONS])

    def run(name, client_type, environment):
        def on(desktop, tv):
            print("%s: GNOME Shell ready in %.1f s" % (name, desktop.startup_seconds))
            session(desktop, tv, args.kelvarin, client_type, environment)
        return on
    return run_sessions(args, [(name, lambda folder, x11=x11: GnomeDesktop(folder, x11=x11),
                                run(name, client_type, environment))
                               for name, x11, client_type, environment in SESSIONS])

if __name__ == "__main__":
    sys.exit(main())
