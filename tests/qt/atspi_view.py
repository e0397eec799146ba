#!/usr/bin/env python3
"""What a screen reader sees of a program, over the accessibility bus (AT-SPI), printed as JSON.

  atspi_view.py tree APP       the program's windows and every object in them: role, name, description,
                               extents on the screen, whether it can take the focus, is ticked, can be used,
                               and its text with where it is drawn
  atspi_view.py focused APP    the object of the program that has the keyboard's focus

It runs in the environment of the session whose bus it asks (DBUS_SESSION_BUS_ADDRESS)."""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def application(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == name:
            return app
    return None


def text_extents(text):
    """Where the text is drawn, on the screen; None when there is none or the toolkit does not tell."""
    if text is None or text.get_character_count() == 0:
        return None
    try:
        r = text.get_range_extents(0, text.get_character_count(), Atspi.CoordType.SCREEN)
    except GLib.Error:
        return None
    return [r.x, r.y, r.width, r.height]


def describe(node):
    states = node.get_state_set()
    extents = node.get_extents(Atspi.CoordType.SCREEN)
    text = node.get_text_iface()
    return {
        "role": node.get_role_name(),
        "name": node.get_name() or "",
        "description": node.get_description() or "",
        "extents": [extents.x, extents.y, extents.width, extents.height],
        "focusable": states.contains(Atspi.StateType.FOCUSABLE),
        "focused": states.contains(Atspi.StateType.FOCUSED),
        "showing": states.contains(Atspi.StateType.SHOWING),
        "text": text.get_text(0, -1) if text is not None else "",
        "text_extents": text_extents(text),
        "checked": states.contains(Atspi.StateType.CHECKED),
        "enabled": states.contains(Atspi.StateType.ENABLED),
    }


def walk(node, into):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        into.append(describe(child))
        walk(child, into)


def main():
    what, name = sys.argv[1], sys.argv[2]
    app = application(name)
    if app is None:
        print(json.dumps(None))
        return 0
    windows = []
    for i in range(app.get_child_count()):
        window = app.get_child_at_index(i)
        if window is None:
            continue
        objects = []
        walk(window, objects)
        windows.append({"window": describe(window), "objects": objects})
    if what == "tree":
        print(json.dumps(windows))
    else:
        focused = [o for w in windows for o in w["objects"] if o["focused"]]
        print(json.dumps(focused[0] if focused else None))
    return 0


if __name__ == "__main__":
    sys.exit(main())
