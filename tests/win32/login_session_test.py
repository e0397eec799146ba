#!/usr/bin/env python3
"""The TV's login in kelvarin.exe under Wine, from end to end: the settings window's "TV login..."
button opens the login dialog, the login typed there goes to the Credential Manager, another run of
the program sends a command with it to kelvarin-tvsim in its login mode, and "Forget" removes it.
The password shows in no argument list of the program, in nothing it prints, in Kelvarin.ini or any
file beside it, and in no file of the Wine prefix in plain text. Screenshots go to the work folder."""

import os
import re
import subprocess
import sys
import tempfile
import time

import wine_session
from desktop import EVENT_DOUBLE_CLICK, Desktop, Failure, check, program_folder, run_scenario, settings_file

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from private_session import files_holding  # noqa: E402

NAME = "tv-admin"
PASSWORD = "Wine-pass-42"
CRED_PERSIST_LOCAL_MACHINE = 2


class LoginTV:
    """kelvarin-tvsim on an ephemeral loopback port, asking every connection for the login."""

    def __init__(self, tvsim, folder):
        password_file = os.path.join(folder, "tv-password")
        with open(password_file, "w") as f:
            f.write(PASSWORD + "\n")
        self.process = subprocess.Popen([tvsim, "--port", "0", "--login", NAME, "--password-file", password_file],
                                        stdout=subprocess.PIPE, text=True)
        first = self.process.stdout.readline()
        found = re.search(r"listening on 127\.0\.0\.1:(\d+)", first)
        if not found:
            self.process.kill()
            raise Failure(f"unexpected first line of kelvarin-tvsim: {first!r}")
        self.port = int(found.group(1))

    def stop(self):
        self.process.kill()
        out, _ = self.process.communicate(timeout=10)
        return out


def credential(wine, driver):
    """What the Credential Manager holds for the program, as the driver reads it; the expected password
    goes to it on stdin. Its output goes through a file, as WinePrefix.run does."""
    with tempfile.TemporaryFile(mode="w+") as out:
        subprocess.run(["wine", driver, "credential"], input=(PASSWORD + "\n").encode(), env=wine.env, stdout=out,
                       stderr=subprocess.STDOUT, timeout=60)
        out.seek(0)
        return out.read().strip().splitlines()[-1]


def cmdline_of(pid):
    with open(f"/proc/{pid}/cmdline", "rb") as f:
        return f.read()


def scenario(args):
    app, exe = program_folder(args.work, args.exe)
    if not os.path.exists(args.tvsim):
        wine_session.skip(f"the simulated TV {args.tvsim} is not built")

    display = wine_session.Display()
    wine = wine_session.WinePrefix(args.prefix, display)
    tv = LoginTV(args.tvsim, args.work)
    settings = settings_file("127.0.0.1", str(tv.port), "TV")
    with open(os.path.join(app, "Kelvarin.ini"), "wb") as f:
        f.write(settings)
    program = None
    log_path = os.path.join(args.work, "kelvarin.log")
    try:
        d = Desktop(wine, args.driver, args.work)
        check(credential(wine, args.driver) == "no credential", "no login is stored at first")
        program = wine.start(exe, cwd=app, log=open(log_path, "w"))
        check(d.driver("wait-tray", seconds=30)[0], "with address and port the program starts in the tray")
        d.driver("post", EVENT_DOUBLE_CLICK)
        check(d.driver("wait-shown", seconds=20)[0], "a double click on the icon shows the settings window")
        d.screenshot("1-settings-window.png")

        d.click("control", "TV &login...")
        check(d.driver("wait-title", "Kelvarin TV Login", seconds=20)[0], "the button opens the login dialog")
        d.type(NAME)  # the focus is in the name field, which is empty
        d.keys("Tab")
        d.type(PASSWORD)
        d.screenshot("2-login-dialog-masked.png")
        d.keys("Return")  # OK
        check(d.driver("wait-no-title", "Kelvarin TV Login", seconds=20)[0], "OK closes the dialog")
        held = credential(wine, args.driver)
        check(held == f"credential name [{NAME}] password matches persist {CRED_PERSIST_LOCAL_MACHINE}",
              f"the Credential Manager holds the login, for this computer ({held})")
        check(PASSWORD.encode() not in cmdline_of(program.pid), "no password in the program's argument list")

        # Another run of the program, as from a shortcut: the command goes out with the stored login.
        code, out = wine.run(exe, "/CMD=POWR0", cwd=app, timeout=120)
        check(code == 0, f"the one-shot sent its command ({out.strip()})")
        check(PASSWORD not in out, "the one-shot printed no password")

        d.click("control", "TV &login...")
        check(d.driver("wait-title", "Kelvarin TV Login", seconds=20)[0], "the dialog opens again")
        d.screenshot("3-login-dialog-again.png")
        d.keys("alt+f")  # Forget
        check(d.driver("wait-no-title", "Kelvarin TV Login", seconds=20)[0], "Forget closes the dialog")
        check(credential(wine, args.driver) == "no credential", "Forget removed the credential")

        d.keys("Escape")  # Exit, which writes the settings file
        check(d.driver("wait-ended", seconds=30)[0], "Exit ended the program")
        program.wait(30)
    finally:
        wine_session.end(wine, display, program)
        received = tv.stop()
    print(received, flush=True)
    check(f'login "{NAME}" accepted' in received and '"POWR0   "' in received,
          "the TV took the login, then the command")
    with open(os.path.join(app, "Kelvarin.ini"), "rb") as f:
        check(f.read() == settings, "Kelvarin.ini holds its six lines as before")
    with open(log_path, "rb") as f:
        check(PASSWORD.encode() not in f.read(), "the program's output holds no password")
    check(not files_holding(app, PASSWORD.encode()), "no file beside the program holds the password")
    check(not files_holding(args.prefix, PASSWORD.encode()), "no file of the Wine prefix holds it in plain text")


if __name__ == "__main__":
    run_scenario(scenario, ("exe", "driver", "tvsim", "prefix", "work"), __doc__)
