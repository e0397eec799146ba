#!/usr/bin/env python3
"""Kelvarin on a Wayland desktop as people run it: headless sway, the simulated TV, and the user's clicks
through the seat's pointer. One fresh desktop for each of these:

- tray menu (waybar's tray, mako): the item registers and waybar draws it; a left and a right click each
  open the menu, drawn by waybar and never a window of ours; Volume Up and Channel Up from it reach the TV;
  "0 - Visual Remote" opens the remote window, whose keys reach the TV and whose Escape closes it;
  "Settings..." restores the window, Enter sends it back to the tray; Exit writes the settings file;
- the same with the program on Xwayland (QT_QPA_PLATFORM=xcb);
- dismissed notification: a dismissed notice ends the program's wait at once;
- double click: waybar turns it into the menu opened and closed again; nothing of ours stays open;
- no notification service (waybar only): a rejected step's warning is a message box;
- no tray (mako only): the settings window stays up, also after Apply, and each time one message box says
  why.

Screenshots and every part's log stay in --artefacts, a folder for each. Exit status: 0 passed, 1 failed.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

from wayland_desktop import BACKGROUND, BAR_HEIGHT, HEIGHT, WIDTH, Desktop
from checks import Failure, check, wait_for
from e2e_tray import Tv

NO_CURSOR_WARNING = "Setting cursor position is not possible"
# Notices the program gives in these sessions (title, text).
UNSUPPORTED = ("Kelvarin :: Warning", "This command seems to be unsupported by your TV.")
NO_VOLUME = ("Kelvarin :: Error", "Could not retrieve current Volume value from TV.")
NO_TRAY_TITLE = "Kelvarin :: Warning"
# A dismissed notice must end the wait long before the program's own 30 s limit.
PROMPT_SECONDS = 5.0


def described(windows):
    return ["%s %r (%s) at %r" % (w["app_id"] or "", w["name"], w["shell"], w["rect"]) for w in windows]


def is_icon_red(rgb):
    return rgb[0] >= 150 and rgb[1] <= 90 and rgb[2] <= 90


def is_menu_light(rgb):
    return min(rgb) >= 0xe0


def is_text(rgb):
    return max(rgb) < 0xc0


# mako shows its notifications in the bottom left corner, where the pointer is parked too.
NOTIFICATION_WIDTH, NOTIFICATION_HEIGHT = 340, 200
# waybar opens menus at the pointer, leftwards and down from the icon at the bar's right end.
MENU_POINT = (WIDTH - 40, BAR_HEIGHT + 10)
# The menu's lines of text, top to bottom (separators have none).
MENU_LINES = ["Kelvarin", "1 - TV Off", "2 - Mute On/Off", "3 - Volume Up", "4 - Volume Down", "5 - Volume Zero",
              "Current Channel Mode: TV", "Change Channel Mode", "6 - Channel Up", "7 - Channel Down",
              "8 - Channel Number...", "9 - Website from Clipboard", "0 - Visual Remote", "Teletext", "Settings...",
              "About...", "Exit"]


class Kelvarin:
    """The program with its settings in a folder of the desktop's user, started as from a launcher."""

    # What a sway session's launcher passes on, beside both displays, Wayland's and Xwayland's.
    LAUNCHER = {"XDG_SESSION_TYPE": "wayland", "XDG_CURRENT_DESKTOP": "sway"}

    def __init__(self, desktop, tv, kelvarin, configured=True, environment=None, files=None):
        """`files`: more files for the program's folder (name: bytes), there before it starts."""
        self.desktop = desktop
        folder = desktop.path("program")
        os.mkdir(folder)
        self.program = os.path.join(folder, "kelvarin")
        shutil.copy(kelvarin, self.program)
        shutil.copy(os.path.join(os.path.dirname(kelvarin), "kelvarin-qt.so"), folder)
        self.settings = os.path.join(folder, "Kelvarin.ini")
        self.expected_settings = ("[General]\r\nTVAddress=127.0.0.1\r\nTVPort=%d\r\n\r\n[State]\r\nChannelMode=TV\r\n"
                                  % tv.port).encode("ascii")
        if configured:
            with open(self.settings, "wb") as out:
                out.write(self.expected_settings)
        for name, content in (files or {}).items():
            with open(os.path.join(folder, name), "wb") as out:
                out.write(content)
        desktop.give_to_user(folder)
        env = {**desktop.env, **self.LAUNCHER, **(environment or {})}
        self.process = desktop.start("kelvarin", [self.program], env=env, cwd="/")
        self.pid = self.process.pid  # setpriv executes the program in its own process

    def windows(self, name=None):
        return [w for w in self.desktop.windows_of(self.pid) if name is None or w["name"] == name]

    def wait_window(self, name, seconds=10.0):
        """The window of that title, once it is on screen."""
        return wait_for("the window %r" % name,
                        lambda: [w for w in self.windows(name) if self.desktop.drawn(w)], seconds)[0]

    def log(self):
        with open(self.desktop.artefact("kelvarin.log"), errors="replace") as written:
            return written.read()


class Tray:
    """The user's view of waybar's tray: the program's icon in the bar and the menu waybar draws for it."""

    def __init__(self, desktop, kelvarin):
        self.desktop = desktop
        self.kelvarin = kelvarin

    def item_owners(self):
        """The process ids behind the watcher's registered items."""
        owners = []
        for item in self.desktop.registered_items():
            reply = self.desktop.bus_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                          "org.freedesktop.DBus.GetConnectionUnixProcessID",
                                          "string:" + item.split("/")[0])
            owners += [int(word) for line in reply.splitlines() for word in line.split()[1:] if "uint32" in line]
        return owners

    def icon(self):
        """The icon's centre in the bar, when waybar draws it."""
        # The pointer is drawn into screenshots; keep it off the bar.
        self.desktop.move_pointer(WIDTH // 2, HEIGHT - 10)
        shot = self.desktop.screenshot()
        red = shot.matching((WIDTH // 2, 0, WIDTH // 2, BAR_HEIGHT), is_icon_red)
        if len(red) < 50:
            return None
        x, y, w, h = shot.bounds(red)
        return x + w // 2, y + h // 2

    def menu(self, name=None):
        """The menu waybar draws at the icon: its area, and for each line of text, top to bottom, its middle and
        its width."""
        # Off the menu: the pointer would light an entry up, and it is drawn into the screenshot.
        self.desktop.move_pointer(10, HEIGHT - 10)
        shot = self.shot = self.desktop.screenshot(name)
        area = self.menu_area(shot)
        return area and (area, shot.text_lines(area, is_text))

    @staticmethod
    def menu_area(shot):
        """The menu's background, with the separators' lines, from a point that only the menu covers."""
        area = shot.region(MENU_POINT, is_menu_light)
        return area if area is not None and area[2] >= 100 and area[3] >= 100 else None

    def menu_up(self):
        """Whether a menu is drawn, seen with the pointer left where it is."""
        return self.menu_area(self.desktop.screenshot()) is not None

    def menu_shown(self, name=None):
        return self.menu(name) is not None

    def click_icon(self, button="button1"):
        x, y = wait_for("the icon in the bar", self.icon)
        self.desktop.click(x, y, button)

    def double_click_icon(self, button="button1"):
        """A double click whose second press comes once the first has opened the menu, as it does on a desktop
        that is not busy: a busy one draws the menu only after a second press that came too soon, and that press
        opens it once more instead of closing it."""
        x, y = wait_for("the icon in the bar", self.icon)
        self.desktop.click(x, y, button)
        wait_for("the menu after the first press", self.menu_up, 5)
        self.desktop.click(x, y, button)

    def open_menu(self, button, name=None, watch=0.0):
        """Opens the menu with a click on the icon; for `watch` seconds more no window of ours may show."""
        self.click_icon(button)

        def complete():
            self.shown = self.menu(name)
            return self.shown and len(self.shown[1]) == len(MENU_LINES)
        try:
            wait_for("the tray's menu after a %s click" % button, complete, 5.0)
        except Failure:
            raise Failure("no menu of %d lines after a %s click; seen: %r; windows of ours: %r"
                          % (len(MENU_LINES), button, self.shown, described(self.kelvarin.windows())))
        deadline = time.monotonic() + watch
        while True:
            ours = self.kelvarin.windows()
            check(not ours, "a window of ours came with the menu: %r" % described(ours))
            if time.monotonic() >= deadline:
                break
            time.sleep(0.1)
        stray = self.drawn_elsewhere()
        check(not stray, "drawn outside the menu, under the bar: %d points, e.g. at %r" % (len(stray), stray[:3]))

    def drawn_elsewhere(self):
        """Points under the bar, outside the open menu, that are not the desktop's background; the corner
        with the pointer and the notifications left out."""
        (x, y, w, h), _ = self.shown
        margin = 16  # the menu's border and shadow

        def stray(point):
            inside = x - margin <= point[0] < x + w + margin and y - margin <= point[1] < y + h + margin
            corner = point[0] < NOTIFICATION_WIDTH and point[1] >= HEIGHT - NOTIFICATION_HEIGHT
            return not inside and not corner and self.shot.pixel(*point) != BACKGROUND
        return [p for p in self.shot.matching((0, BAR_HEIGHT, WIDTH, HEIGHT - BAR_HEIGHT), lambda _: True, step=4)
                if stray(p)]

    def choose(self, caption):
        """An entry of the open menu, clicked where its caption is."""
        (x, _, _, _), lines = self.shown
        self.desktop.click(x + 40, lines[MENU_LINES.index(caption)][0])
        wait_for("the menu to close", lambda: not self.menu_shown())

    def caption_width(self, caption):
        """How wide the open menu draws a caption."""
        return self.shown[1][MENU_LINES.index(caption)][1]

    def wait_caption(self, caption, test, what, name=None):
        def drawn():
            self.shown = self.menu(name)
            return self.shown and len(self.shown[1]) == len(MENU_LINES) and test(self.caption_width(caption))
        wait_for("the caption %r %s" % (caption, what), drawn, 3.0)

    def close_menu(self):
        # A click on the desktop, outside the menu.
        self.desktop.click(WIDTH // 3, HEIGHT * 2 // 3)
        wait_for("the menu to close", lambda: not self.menu_shown())


def notification(desktop, notice):
    """mako's notification for a notice (title, text): its id, or None."""
    found = [n[0] for n in desktop.notifications() if (n[1], n[2]) == notice]
    return found[0] if found else None


def in_the_tray(desktop, tv, program, notifications=True, environment=None, files=None):
    """waybar's tray (and mako), and the program in it."""
    desktop.start_waybar()
    if notifications:
        desktop.start_mako()
    kelvarin = Kelvarin(desktop, tv, program, environment=environment, files=files)
    tray = Tray(desktop, kelvarin)
    wait_for("the item with the watcher", lambda: tray.item_owners() == [kelvarin.pid])
    return kelvarin, tray


def exit_from_menu(kelvarin, tray, status):
    """Exit from the menu writes the settings file and ends the program; its item goes with it."""
    os.remove(kelvarin.settings)
    tray.open_menu("button1")
    tray.choose("Exit")
    ended = kelvarin.process.wait(10)
    check(ended == status, "exit status %d, not %d" % (ended, status))
    with open(kelvarin.settings, "rb") as written:
        content = written.read()
    check(content == kelvarin.expected_settings, "settings written: %r" % content)
    wait_for("the item to leave the watcher", lambda: not kelvarin.desktop.registered_items())
    check(NO_CURSOR_WARNING not in kelvarin.log(), "the program tried to move the pointer")


def tray_menu(desktop, tv, program, environment=None):
    kelvarin, tray = in_the_tray(desktop, tv, program, environment=environment)
    menu_session(desktop, tv, kelvarin, tray)


def menu_session(desktop, tv, kelvarin, tray):
    """The program in a tray that draws its menu."""
    wait_for("the icon in the tray", tray.icon)
    desktop.screenshot("tray.png")

    # Both clicks open the menu that the tray draws; a choice runs the command, and no menu of ours opens.
    tray.open_menu("button3", "menu-right-click.png", watch=1.0)
    tray.close_menu()
    tray.open_menu("button1", "menu-left-click.png", watch=1.0)
    tray.choose("3 - Volume Up")
    tv.wait_commands(["VOLM????", "VOLM030 "])
    time.sleep(1.0)
    check(not kelvarin.windows(), "windows after Volume Up: %r" % described(kelvarin.windows()))
    tray.open_menu("button3")
    tray.choose("6 - Channel Up")
    tv.wait_commands(["CHUP    "])

    # The channel mode's caption follows the mode: "Current Channel Mode: DTV" is drawn wider than "...: TV".
    # waybar may first draw the menu it had, and then the current one.
    mode = "Current Channel Mode: TV"
    tray.open_menu("button1")
    analogue = tray.caption_width(mode)
    tray.choose("Change Channel Mode")
    tv.wait_commands(["IDTV    "])
    tray.open_menu("button1")
    tray.wait_caption(mode, lambda width: width > analogue, "wider in the digital mode", "menu-digital.png")
    tray.choose("Change Channel Mode")
    tv.wait_commands(["ITVD    "])
    tray.open_menu("button1")
    tray.wait_caption(mode, lambda width: width == analogue, "as wide as at first")
    tray.close_menu()

    # "0 - Visual Remote" opens the remote window, which asks the TV once; its keys reach the TV; Escape closes
    # it, and the program stays in the tray.
    tray.open_menu("button1")
    tray.choose("0 - Visual Remote")
    kelvarin.wait_window("Kelvarin Remote")
    tv.wait_commands(["POWR?   ", "VOLM????", "IAVD?   "])
    desktop.screenshot("remote-window.png")
    desktop.keys("-k", "Up")
    tv.wait_commands(["RCKY40  "])
    desktop.keys("-k", "Escape")
    wait_for("the remote window to close", lambda: not kelvarin.windows("Kelvarin Remote"))
    check(tray.item_owners() == [kelvarin.pid], "the program left the tray with the remote window")

    # "Settings..." brings the window back and takes the item away; Enter is "Apply and minimize to tray".
    tray.open_menu("button1")
    tray.choose("Settings...")
    kelvarin.wait_window("Kelvarin Settings")
    wait_for("the item to leave the tray", lambda: not tray.item_owners())
    desktop.keys("-k", "Return")
    wait_for("the item back in the tray", lambda: tray.item_owners() == [kelvarin.pid])
    wait_for("the settings window to go", lambda: not kelvarin.windows())
    exit_from_menu(kelvarin, tray, 0)


def tray_menu_under_xwayland(desktop, tv, program):
    """The same with the program on Xwayland, as QT_QPA_PLATFORM=xcb asks: an X window that sway does not
    manage would not be in its tree, so open_menu also checks that nothing is drawn outside waybar's menu."""
    tray_menu(desktop, tv, program, {"QT_QPA_PLATFORM": "xcb"})


def dismissed_notification(desktop, tv, program):
    kelvarin, tray = in_the_tray(desktop, tv, program)
    # The TV in standby rejects the volume query: the warning, and once it is dismissed, the error.
    tray.open_menu("button1")
    tray.choose("1 - TV Off")
    tv.wait_commands(["POWR0   "])
    tray.open_menu("button1")
    tray.choose("3 - Volume Up")
    tv.wait_commands(["VOLM????"])
    warning = wait_for("the warning's notification", lambda: notification(desktop, UNSUPPORTED))
    desktop.screenshot("notification.png")
    dismissed = time.monotonic()
    desktop.dismiss(warning)
    error = wait_for("the next notice once the warning was dismissed", lambda: notification(desktop, NO_VOLUME), 35)
    waited = time.monotonic() - dismissed
    print("the wait ended %.2f s after the dismissal" % waited)
    check(waited <= PROMPT_SECONDS, "the dismissed notice held the program for %.1f s" % waited)
    desktop.dismiss(error)
    exit_from_menu(kelvarin, tray, 1)


def double_click(desktop, tv, program):
    kelvarin, tray = in_the_tray(desktop, tv, program)
    double_click_is_the_menu(desktop, kelvarin, tray)


def double_click_is_the_menu(desktop, kelvarin, tray):
    """A double click is the menu opened and closed again: waybar sends no activation to an item that is a
    menu, Plasma one that the item refuses (and so draws the menu); either way the first press opens the menu
    and the second closes it. Nothing of ours may be left open, nor a second menu, and the item stays in the
    tray."""
    tray.double_click_icon("button1")
    deadline = time.monotonic() + 1.5
    while time.monotonic() < deadline:
        check(not kelvarin.windows(), "windows after a double click: %r" % described(kelvarin.windows()))
        time.sleep(0.1)
    check(not tray.menu_shown("double-click.png"), "a menu is open after a double click")
    check(tray.item_owners() == [kelvarin.pid], "the item left the tray on a double click")
    # The window comes back from the menu's "Settings...", once; Enter sends it to the tray again.
    tray.open_menu("button1")
    tray.choose("Settings...")
    kelvarin.wait_window("Kelvarin Settings")
    time.sleep(1.0)
    check(len(kelvarin.windows()) == 1, "windows after Settings...: %r" % described(kelvarin.windows()))
    desktop.keys("-k", "Return")
    wait_for("the item back in the tray", lambda: tray.item_owners() == [kelvarin.pid])
    exit_from_menu(kelvarin, tray, 0)


def no_notification_service(desktop, tv, program):
    kelvarin, tray = in_the_tray(desktop, tv, program, notifications=False)
    check(not desktop.bus_has("org.freedesktop.Notifications"), "a notification server is on the bus")

    # The TV rejects the second step up (its maximum is 30): the warning is a message box.
    for expected in (["VOLM????", "VOLM030 "], ["VOLM????", "VOLM035 "]):
        tray.open_menu("button1")
        tray.choose("3 - Volume Up")
        tv.wait_commands(expected)
    kelvarin.wait_window(UNSUPPORTED[0])
    desktop.screenshot("message-box.png")
    check(len(kelvarin.windows()) == 1, "windows: %r" % described(kelvarin.windows()))
    desktop.keys("-k", "Return")
    wait_for("the message box to close", lambda: not kelvarin.windows())
    exit_from_menu(kelvarin, tray, 1)


def no_tray(desktop, tv, program):
    desktop.start_mako()
    kelvarin = Kelvarin(desktop, tv, program)
    check(not desktop.bus_has("org.kde.StatusNotifierWatcher"), "a tray is on the bus")

    # Set up, but no tray to go to: the settings window shows, and a message box says why.
    kelvarin.wait_window("Kelvarin Settings", 15)
    read_the_message(desktop, kelvarin, "no-tray.png")

    # "Apply" tries the tray again: the window stays up, and one message box says why again.
    desktop.swaymsg("[pid=%d title=\"^Kelvarin Settings$\"]" % kelvarin.pid, "focus")
    desktop.keys("-k", "Return")
    read_the_message(desktop, kelvarin, "no-tray-after-apply.png")
    time.sleep(1.0)
    check(kelvarin.process.poll() is None, "the program ended on Apply")
    check([w["name"] for w in kelvarin.windows()] == ["Kelvarin Settings"],
          "windows after Apply: %r" % described(kelvarin.windows()))
    check(not desktop.notifications(), "notifications: %r" % desktop.notifications())

    # The window's close button still ends the program.
    desktop.swaymsg("[pid=%d] kill" % kelvarin.pid)
    kelvarin.process.wait(10)


def read_the_message(desktop, kelvarin, name):
    """The one message box about the missing tray, read and closed with Enter."""
    kelvarin.wait_window(NO_TRAY_TITLE)
    desktop.screenshot(name)
    check(len(kelvarin.windows()) == 2, "windows: %r" % described(kelvarin.windows()))
    desktop.swaymsg("[pid=%d title=\"^%s$\"]" % (kelvarin.pid, NO_TRAY_TITLE), "focus")
    desktop.keys("-k", "Return")
    wait_for("the message box to close", lambda: not kelvarin.windows(NO_TRAY_TITLE))


SESSIONS = [
    ("tray menu", tray_menu),
    ("tray menu under Xwayland", tray_menu_under_xwayland),
    ("dismissed notification", dismissed_notification),
    ("double click", double_click),
    ("no notification service", no_notification_service),
    ("no tray", no_tray),
]


def session_arguments(parser, names):
    """The arguments every desktop's sessions take, and --only to run one of the named sessions."""
    parser.add_argument("--kelvarin", required=True)
    parser.add_argument("--tvsim", required=True)
    parser.add_argument("--artefacts", required=True)
    parser.add_argument("--only", choices=names, help="run this session only")
    return parser.parse_args()


def on_one_desktop(sessions, start_desktop, program):
    """Sessions (name, session(desktop, tv, program)) that each start the same kind of desktop, as
    run_sessions takes them."""
    return [(name, start_desktop, lambda desktop, tv, session=session: session(desktop, tv, program))
            for name, session in sessions]


def run_sessions(args, sessions):
    """Runs each session (name, start_desktop, run) that --only leaves, with a simulated TV and a desktop of its
    own, started by start_desktop(folder) with its artefacts in a folder named after the session; run(desktop,
    tv) drives it. Prints each result; returns the exit status."""
    sessions = [s for s in sessions if args.only in (None, s[0])]
    failed = []
    for name, start_desktop, run in sessions:
        folder = os.path.join(args.artefacts, name.replace(" ", "-"))
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        started = time.monotonic()
        desktop = tv = None
        try:
            tv = Tv(args.tvsim)
            desktop = start_desktop(folder)
            run(desktop, tv)
            print("PASSED: %s (%.1f s)" % (name, time.monotonic() - started))
        except (Failure, subprocess.TimeoutExpired) as failure:
            failed.append(name)
            print("FAILED: %s: %s" % (name, failure))
            if desktop:
                try:
                    desktop.screenshot("failure.png")
                except Failure:
                    pass
            if tv:
                print("The TV received:\n  " + "\n  ".join(tv.lines))
        finally:
            for part in (desktop, tv):
                if part:
                    part.close()
    print("%d passed, %d failed" % (len(sessions) - len(failed), len(failed)))
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pointer", required=True)
    args = session_arguments(parser, [name for name, _ in SESSIONS])
    return run_sessions(args, on_one_desktop(SESSIONS, lambda folder: Desktop(folder, [args.pointer]), args.kelvarin))


if __name__ == "__main__":
    sys.exit(main())
