#!/usr/bin/env python3
"""A copy of the program without kelvarin-find.so (the part that finds TVs) on a real X desktop (Xvfb and
icewm): the first start's search, and then the "Find TV..." button, each show a box that says so, and the
program goes on with its settings window; no Find dialog opens. Screenshots stay in artefacts/.

Exit status: 0 passed, 1 failed.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

from e2e_tray import Desktop
from checks import Failure, check, wait_for

TITLE = "Kelvarin Error"


def visible(desktop, title):
    return desktop.run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % title).split()


def answer_box(desktop, process, artefacts, shot):
    """Waits for the box, keeps a screenshot, and presses OK as the user would."""
    box = wait_for("the box %r" % TITLE, lambda: visible(desktop, TITLE))[0]
    desktop.screenshot(os.path.join(artefacts, shot))
    check(not visible(desktop, "Find TV"), "a Find dialog opened without the module")
    check(process.poll() is None, "the program ended while its box was open")
    desktop.xdotool("windowactivate", "--sync", box)
    desktop.xdotool("key", "Return")
    wait_for("the box to close", lambda: not visible(desktop, TITLE))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kelvarin", required=True)
    parser.add_argument("--artefacts", required=True)
    args = parser.parse_args()
    os.makedirs(args.artefacts, exist_ok=True)
    work = tempfile.mkdtemp(prefix="kelvarin-no-find-")
    desktop = process = None
    try:
        desktop = Desktop(os.path.join(work, "home"))
        folder = os.path.join(work, "program")
        os.makedirs(folder)
        program = os.path.join(folder, "kelvarin")
        shutil.copy(args.kelvarin, program)
        shutil.copy(os.path.join(os.path.dirname(args.kelvarin), "kelvarin-qt.so"), folder)
        # No Kelvarin.ini: the first start shows the settings window and searches.
        process = subprocess.Popen([program], cwd="/", env=desktop.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        answer_box(desktop, process, args.artefacts, "find-module-missing-first-start.png")
        window = wait_for("the settings window", lambda: visible(desktop, "Kelvarin Settings"))[0]
        # "&Find TV..." by its mnemonic, as a keyboard user presses it.
        desktop.xdotool("windowactivate", "--sync", window)
        desktop.xdotool("key", "alt+f")
        answer_box(desktop, process, args.artefacts, "find-module-missing-find-button.png")
        time.sleep(0.3)
        check(process.poll() is None, "the program ended after the box")
        check(visible(desktop, "Kelvarin Settings"), "the settings window went away")
        print("PASSED: without kelvarin-find.so the first start and Find TV... say so in a box")
        return 0
    except Failure as failure:
        if desktop:
            desktop.screenshot(os.path.join(args.artefacts, "find-module-missing-failure.png"))
        print("FAILED: %s" % failure)
        return 1
    finally:
        if process and process.poll() is None:
            process.kill()
            process.wait(5)
        if desktop:
            desktop.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
