"""A private X display and Wine prefix for the Win32 tests.

Xvfb runs on a display it picks itself (-displayfd), the prefix lives in the build folder, and
Wine shows a virtual desktop with its taskbar, so that tray icons, menus and balloons are drawn
where screenshots can see them. Everything started here is ended by its own process id."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests
DESKTOP_SIZE = (800, 600)
TOOLS = ("Xvfb", "wine", "wineboot", "wineserver", "xdotool", "import")


def skip(reason):
    print(f"SKIPPED: {reason}", flush=True)
    sys.exit(SKIP)


def require_tools():
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        skip("missing " + ", ".join(missing))


def wine_environment(prefix, display):
    env = dict(os.environ)
    env.update(
        WINEPREFIX=prefix,
        WINEDEBUG="-all",
        WINEDLLOVERRIDES="mscoree,mshtml=",  # no Mono or Gecko installer dialogs
        DISPLAY=display,
        WINEARCH="win64",
    )
    return env


class Display:
    """Xvfb on a free display."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(write_end,),
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            self.process.kill()
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()


class WinePrefix:
    """Wine on one prefix and display; the prefix's wineserver is ended on close."""

    def __init__(self, prefix, display):
        self.prefix = prefix
        self.env = wine_environment(prefix, display.name)

    def run(self, *args, timeout=120, cwd=None):
        """Runs a program to its end; gives (exit code, its output). The output goes through a file:
        the wineserver and the desktop that the first program starts would hold a pipe open."""
        with tempfile.TemporaryFile(mode="w+") as out:
            done = subprocess.run(["wine", *args], env=self.env, cwd=cwd, stdout=out, stderr=subprocess.STDOUT,
                                  timeout=timeout)
            out.seek(0)
            return done.returncode, out.read()

    def start(self, *args, cwd=None, log=None):
        return subprocess.Popen(["wine", *args], env=self.env, cwd=cwd, stdout=log or subprocess.DEVNULL,
                                stderr=subprocess.STDOUT)

    def create(self):
        """A fresh prefix with a virtual desktop that has a taskbar, hence a notification area."""
        shutil.rmtree(self.prefix, ignore_errors=True)
        started = time.monotonic()
        subprocess.run(["wineboot", "-i"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=400, check=True)
        for key, name, kind, value in (
            (r"HKCU\Software\Wine\Explorer", "Desktop", "REG_SZ", "Default"),
            (r"HKCU\Software\Wine\Explorer\Desktops", "Default", "REG_SZ", "%dx%d" % DESKTOP_SIZE),
            (r"HKCU\Software\Wine\Explorer\Desktops\Default", "EnableShell", "REG_DWORD", "1"),
        ):
            code, out = self.run("reg", "add", key, "/v", name, "/t", kind, "/d", value, "/f")
            if code != 0:
                raise RuntimeError(f"reg add {key} {name} failed: {out}")
        self.stop_server()
        return time.monotonic() - started

    def stop_server(self):
        """Ends this prefix's wineserver and every program running in it."""
        for flag in ("-k", "-w"):
            subprocess.run(["wineserver", flag], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=60)


def end(wine, display, *programs):
    """Ends what a session started: its programs still running, the prefix's wineserver, the display."""
    for program in programs:
        if program is not None and program.poll() is None:
            program.kill()
    wine.stop_server()
    display.close()
