#!/usr/bin/env python3
"""The dialog "With this PC..." on a real X desktop (Xvfb, icewm's tray, the simulated TV showing HDMI 3), as a
user and as a screen reader meet it.

The settings window's new button sits below the others, which kept their places, and opens the dialog; over the
accessibility bus every control of the dialog has a role and a name, lies inside the dialog at the table's place,
and its text is drawn inside it. Ticks and the learn button (the TV answers IAVD? while the dialog is open, and
the dialog chooses HDMI 3) then OK put the options into Kelvarin-remote.ini; the remote window's button opens the
dialog again with them, and Cancel leaves the file as it was. Screenshots go to the artefacts folder.

Exit status: 0 passed, 1 failed, 77 skipped (the simulated TV was not built, or no accessibility bus)."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, wait_for  # noqa: E402
from e2e_remote import DOUBLE_CLICK_TIME, remote_windows, run_with_reader  # noqa: E402
from e2e_tray import SKIPPED, Tv, session_arguments  # noqa: E402

TITLE = "With this PC..."
TV_INPUT = 3  # HDMI 3
# The settings window's buttons at 96 dots per inch, as the layout places them: the new one below the others.
SETTINGS_BUTTONS = {"Apply and minimize to tray": (56, 192, 161, 25), "Exit": (224, 192, 89, 25),
                    "TV login...": (224, 252, 89, 25), "Find TV...": (224, 284, 89, 25),
                    "With this PC...": (192, 316, 121, 25)}
# The dialog's controls as a screen reader names them, each at its place at 96 dots per inch.
DIALOG = [("panel", "Turn the TV off when this PC", (8, 8, 344, 118)),
          ("check box", "sleeps or hibernates", (20, 28, 320, 20)),
          ("check box", "shuts down or restarts", (20, 50, 320, 20)),
          ("check box", "locks, or turns the screen off", (20, 72, 320, 20)),
          ("check box", "has had no input for", (20, 96, 158, 20)),
          ("spin button", "has had no input for", (180, 95, 64, 22)),
          ("label", "minutes", (250, 99, 90, 17)),
          ("panel", "Turn the TV on when this PC", (8, 134, 344, 72)),
          ("check box", "wakes", (20, 154, 320, 20)),
          ("check box", "is unlocked, or turns the screen on", (20, 176, 320, 20)),
          ("label", "Then switch the TV to:", (8, 220, 140, 17)),
          ("combo box", None, (150, 216, 202, 24)),  # Qt names it by the line chosen, and links it to its label
          ("push button", "Learn the input the TV shows now", (150, 246, 202, 25)),
          ("check box", "Turn it off only while it shows this PC's input", (8, 310, 344, 20)),
          ("label", "A TV that cannot tell which input it shows:", (28, 334, 324, 17)),
          ("radio button", "turn it off anyway", (40, 354, 150, 20)),
          ("radio button", "leave it on", (196, 354, 150, 20)),
          ("push button", "OK", (184, 388, 80, 25)),
          ("push button", "Cancel", (272, 388, 80, 25))]
CHOSEN = (b"FollowOffAtSleep=1\r\n", b"FollowOffAtLock=1\r\n", b"FollowOnAtWake=1\r\n",
          b"FollowPcInput=%d\r\n" % TV_INPUT, b"FollowOnlyWhenShowingPc=1\r\n")


def tv_showing_input(tvsim, folder):
    """The simulated TV, started so that it shows one of its external inputs."""
    wrapper = os.path.join(folder, "tvsim-showing-input")
    with open(wrapper, "w") as f:
        f.write('#!/bin/sh\nexec "%s" --input %d "$@"\n' % (tvsim, TV_INPUT))
    os.chmod(wrapper, 0o755)
    return Tv(wrapper)


def named(window, role, name=None):
    """The object of that role and name; the first of the role for none."""
    found = [o for o in window["objects"] if o["role"] == role and name in (None, o["name"])]
    check(found, "no %s named %r in %r: %r" % (role, name, window["window"]["name"],
                                             [(o["role"], o["name"]) for o in window["objects"]]))
    return found[0]


def click(desktop, control):
    x, y, w, h = control["extents"]
    right = control["role"] in ("check box", "radio button")
    desktop.xdotool("mousemove", str(x + (8 if right else w // 2)), str(y + h // 2), "click", "1")


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return x >= ox and y >= oy and x + w <= ox + ow and y + h <= oy + oh


def file_of(folder):
    path = os.path.join(folder, "Kelvarin-remote.ini")
    if not os.path.exists(path):
        return b""
    with open(path, "rb") as f:
        return f.read()


def check_dialog(reader):
    """Every control where the table puts it, inside the dialog, its text drawn inside it."""
    dialog = wait_for("the screen reader to see the dialog", lambda: reader.window(TITLE))
    wx, wy, ww, wh = dialog["window"]["extents"]
    check((ww, wh) == (360, 421), "the dialog's size: %r" % dialog["window"]["extents"])
    for role, name, (x, y, w, h) in DIALOG:
        control = named(dialog, role, name)
        place = [wx + x, wy + y, w, h]
        if role in ("check box", "radio button"):
            # Qt tells a box's clickable part: its mark and its text, cut off at the box's right edge where the
            # text is wider than the box; so it ends before that edge, inside the box's place.
            cx, _, cw, _ = control["extents"]
            check(inside(control["extents"], place) and cx + cw < place[0] + place[2],
                  "%s %r at %r, its place %r" % (role, name, control["extents"], place))
        else:
            check(control["extents"] == place, "%s %r at %r, its place %r" % (role, name, control["extents"], place))
        check(control["text_extents"] is None or inside(control["text_extents"], control["extents"]),
              "the text of %r is drawn outside it: %r" % (name, control["text_extents"]))
    unnamed = [o for o in dialog["objects"] if o["focusable"] and o["showing"] and not o["name"]]
    check(not unnamed, "controls of the dialog without a name: %r" % unnamed)
    return dialog


def scenario(s, tv, reader, folder):
    s.press_icon(["mousedown", "1", "mouseup", "1"])
    s.wait_menu("the menu for Settings...")
    s.desktop.xdotool("key", "s")
    window = wait_for("the settings window", s.settings_window)
    settings = wait_for("the screen reader to see the settings window",
                        lambda: reader.window("Kelvarin Settings", holding="Save settings"))
    sx, sy, sw, sh = settings["window"]["extents"]
    check((sw, sh) == (326, 349), "the settings window's size: %r" % settings["window"]["extents"])
    for name, (x, y, w, h) in SETTINGS_BUTTONS.items():
        button = named(settings, "push button", name)
        check(button["extents"] == [sx + x, sy + y, w, h], "%r at %r" % (name, button["extents"]))
    s.shot("follow-pc-settings.png")

    # Opened from the settings window: all off; ticks, the TV's input learned, OK.
    s.desktop.xdotool("windowactivate", "--sync", window)
    click(s.desktop, named(settings, "push button", "With this PC..."))
    dialog = check_dialog(reader)
    check(not any(o["checked"] for o in dialog["objects"] if o["role"] == "check box"), "all off until chosen")
    check(named(dialog, "combo box")["name"] == "(keep the TV's input)", "no input chosen until chosen")
    check(not named(dialog, "check box", "Turn it off only while it shows this PC's input")["enabled"],
          "the guard greyed while no input is chosen")
    for name in ("sleeps or hibernates", "locks, or turns the screen off", "wakes"):
        click(s.desktop, named(dialog, "check box", name))
    click(s.desktop, named(dialog, "push button", "Learn the input the TV shows now"))
    tv.wait_commands(["IAVD?   "])
    wait_for("the dialog to choose the TV's input", lambda: named(reader.window(TITLE), "combo box")["name"] == "HDMI 3")
    dialog = reader.window(TITLE)
    click(s.desktop, named(dialog, "check box", "Turn it off only while it shows this PC's input"))
    time.sleep(0.3)
    s.shot("follow-pc-dialog.png")
    click(s.desktop, named(dialog, "push button", "OK"))
    wait_for("the dialog to close", lambda: reader.window(TITLE) is None)
    saved = wait_for("the options in Kelvarin-remote.ini", lambda: all(line in file_of(folder) for line in CHOSEN)
                     and file_of(folder))
    check(b"FollowOffAtShutdown=0\r\n" in saved and b"FollowOnAtUnlock=0\r\n" in saved,
          "what was not ticked stays off: %r" % saved)

    # Opened from the remote window: the options as saved; Cancel after a change leaves the file as it was.
    click(s.desktop, named(settings, "push button", "Apply and minimize to tray"))
    wait_for("Apply to put the program in the tray", lambda: not s.settings_window() and s.find_icon())
    s.icon = s.find_icon()
    time.sleep(DOUBLE_CLICK_TIME)
    s.press_icon(["mousedown", "1", "mouseup", "1"])
    s.wait_menu("the menu for the remote window")
    s.desktop.xdotool("key", "0")
    wait_for("the remote window", lambda: remote_windows(s.desktop))
    remote = wait_for("the screen reader to see the remote window", lambda: reader.window("Kelvarin Remote"))
    s.desktop.xdotool("windowactivate", "--sync", remote_windows(s.desktop)[0])
    click(s.desktop, named(remote, "push button", "With this PC..."))
    dialog = check_dialog(reader)
    ticked = sorted(o["name"] for o in dialog["objects"] if o["role"] == "check box" and o["checked"])
    check(ticked == sorted(["sleeps or hibernates", "locks, or turns the screen off", "wakes",
                            "Turn it off only while it shows this PC's input"]),
          "the dialog shows the options saved: %r" % ticked)
    check(named(dialog, "radio button", "leave it on")["enabled"], "the guard's choices can be used")
    click(s.desktop, named(dialog, "check box", "shuts down or restarts"))
    click(s.desktop, named(dialog, "push button", "Cancel"))
    wait_for("the dialog to close", lambda: reader.window(TITLE) is None)
    time.sleep(0.5)
    check(file_of(folder) == saved, "Cancel changed Kelvarin-remote.ini: %r" % file_of(folder))


def main():
    args = session_arguments()
    if args is None:
        return SKIPPED
    return run_with_reader(args, "kelvarin-e2e-follow-", scenario,
                           "the dialog \"With this PC...\", with a screen reader's view", "follow-pc-failure.png",
                           tv_showing_input)


if __name__ == "__main__":
    sys.exit(main())
