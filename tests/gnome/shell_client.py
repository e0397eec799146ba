#!/usr/bin/env python3
"""The test's hands and eyes in GNOME Shell: a process of the desktop's user on its session bus. One request
per line on standard input, as JSON; one JSON line answers each ({"value": ...} or {"error": "..."}).

  ["eval", code]               the value of a JavaScript expression in the shell (it must run in unsafe mode)
  ["screenshot", png, ppm]     the whole screen into a PNG file, and as a PPM for the test to read
  ["pid", bus_name]            the process behind a name on the bus (null once no one has it)
  ["start input"]              a session of mutter's RemoteDesktop for the requests below
  ["motion", dx, dy]           the pointer moved by so much
  ["button", code, pressed]    a pointer button (evdev code) pressed or released
  ["key", keysym, pressed]     a key pressed or released

Mutter ends a remote desktop session when its caller leaves the bus, so the session is this process's
own, kept while the process runs.
"""

import json
import sys

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, Gio, GLib  # noqa: E402

SHELL = ("org.gnome.Shell", "/org/gnome/Shell")
REMOTE = "org.gnome.Mutter.RemoteDesktop"
TIMEOUT_MS = 10000


class Client:
    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.session = None

    def call(self, destination, path, interface, method, signature=None, *arguments):
        parameters = GLib.Variant("(%s)" % signature, arguments) if signature else None
        reply = self.bus.call_sync(destination, path, interface, method, parameters, None,
                                   Gio.DBusCallFlags.NONE, TIMEOUT_MS, None)
        return reply.unpack() if reply else ()

    def eval(self, code):
        ok, result = self.call(*SHELL, "org.gnome.Shell", "Eval", "s", code)
        if not ok:
            raise RuntimeError("Eval failed: %s" % (result or "the shell is not in unsafe mode"))
        return json.loads(result) if result else None

    def screenshot(self, png, ppm):
        ok, _ = self.call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot",
                          "Screenshot", "bbs", False, False, png)
        if not ok:
            raise RuntimeError("the shell took no screenshot")
        image = GdkPixbuf.Pixbuf.new_from_file(png)
        width, height, stride, channels = image.get_width(), image.get_height(), image.get_rowstride(), \
            image.get_n_channels()
        data = image.get_pixels()
        rgb = bytearray(width * height * 3)
        for row in range(height):
            line = data[row * stride:row * stride + width * channels]
            for colour in range(3):
                rgb[row * width * 3 + colour:(row + 1) * width * 3:3] = line[colour::channels]
        with open(ppm, "wb") as out:
            out.write(b"P6 %d %d 255\n" % (width, height) + bytes(rgb))

    def pid(self, name):
        try:
            return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                             "GetConnectionUnixProcessID", "s", name)[0]
        except GLib.Error as error:
            if "NameHasNoOwner" in str(error):
                return None
            raise

    def start_input(self):
        self.session = self.call(REMOTE, "/org/gnome/Mutter/RemoteDesktop", REMOTE, "CreateSession")[0]
        self.call(REMOTE, self.session, REMOTE + ".Session", "Start")

    def input(self, method, signature, *arguments):
        self.call(REMOTE, self.session, REMOTE + ".Session", method, signature, *arguments)

    def handle(self, request):
        kind, arguments = request[0], request[1:]
        if kind == "eval":
            return self.eval(*arguments)
        if kind == "screenshot":
            return self.screenshot(*arguments)
        if kind == "pid":
            return self.pid(*arguments)
        if kind == "start input":
            return self.start_input()
        if kind == "motion":
            return self.input("NotifyPointerMotionRelative", "dd", *map(float, arguments))
        if kind == "button":
            return self.input("NotifyPointerButton", "ib", *arguments)
        if kind == "key":
            return self.input("NotifyKeyboardKeysym", "ub", *arguments)
        raise RuntimeError("unknown request %r" % kind)


def main():
    client = Client()
    print(json.dumps({"value": "ready"}), flush=True)
    for line in sys.stdin:
        try:
            answer = {"value": client.handle(json.loads(line))}
        except (GLib.Error, RuntimeError, TypeError, ValueError) as error:
            answer = {"error": str(error)}
        print(json.dumps(answer), flush=True)


if __name__ == "__main__":
    main()
