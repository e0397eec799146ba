#!/usr/bin/env python3
"""The Debian package as a user gets it: built by CPack from this build, accepted by lintian (no error,
no warning), installed with dpkg into a fresh root and removed again without a file left behind.

The root is a folder with an empty dpkg database; fakeroot lets dpkg set owners without being root, and
--force-depends stands for the libraries that such a root lacks. The installed program, run from the
root on a display (Xvfb), loads its desktop module from where the package put it and writes a sign-in entry
naming itself that desktop-file-validate accepts."""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Failure, confirm as check  # noqa: E402

FILES = ["usr/bin/kelvarin", "usr/share/applications/kelvarin.desktop",
         "usr/share/icons/hicolor/32x32/apps/kelvarin.png", "usr/share/man/man1/kelvarin.1.gz",
         "usr/share/doc/kelvarin/copyright", "usr/share/doc/kelvarin/changelog.gz"]


def run(*command, env=None, seconds=240):
    """What the command printed; a command that has not ended within `seconds` fails the test by name, before
    CTest's own bound ends the whole test without saying where it stood."""
    # The output goes through files: a helper that the command leaves running (D-Bus' session bus, say) would hold
    # a pipe open after the command's end.
    with tempfile.TemporaryFile(mode="w+") as out, tempfile.TemporaryFile(mode="w+") as err:
        try:
            done = subprocess.run(command, stdout=out, stderr=err, text=True, timeout=seconds, env=env)
        except subprocess.TimeoutExpired:
            err.seek(0)
            raise Failure(f"{command[0]} {' '.join(command[1:])} did not end within {seconds} s "
                          f"(it printed: {err.read()!r})") from None
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(command, done.returncode, out.read(), err.read())


def dpkg(root, *words):
    return run("fakeroot", "dpkg", f"--root={root}", "--force-not-root", "--force-depends", *words)


def files_below(folder):
    return sorted(os.path.relpath(os.path.join(top, name), folder)
                  for top, _, names in os.walk(folder) for name in names)


def start_display():
    """Xvfb on a display it picks itself; gives (process, name)."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number:
        xvfb.kill()
        raise Failure("Xvfb did not start")
    return xvfb, ":" + number


def scenario(args, work, display):
    made = run("cpack", "--config", args.cpack_config, "-G", "DEB", "-B", work)
    packages = glob.glob(os.path.join(work, "kelvarin_*.deb"))
    check(made.returncode == 0 and len(packages) == 1, f"CPack built the package ({made.stdout}{made.stderr})")
    deb = packages[0]

    lint = run("lintian", "--fail-on", "error,warning", "--display-info", deb)
    print(lint.stdout, end="")
    check(lint.returncode == 0, f"lintian reports no error and no warning ({lint.stderr.strip()})")

    root = os.path.join(work, "root")
    for folder in ("var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/triggers", "var/log"):
        os.makedirs(os.path.join(root, folder))
    for name in ("status", "available"):
        open(os.path.join(root, "var/lib/dpkg", name), "w").close()

    done = dpkg(root, "--install", deb)
    check(done.returncode == 0, f"dpkg installed it into a fresh root ({done.stdout}{done.stderr})")
    status = dpkg(root, "--status", "kelvarin").stdout
    check("Status: install ok installed" in status, "dpkg counts it installed")
    for name in FILES:
        check(os.path.isfile(os.path.join(root, name)), f"/{name} is there")
    modules = glob.glob(os.path.join(root, "usr/lib/*/kelvarin/kelvarin-qt.so"))
    check(len(modules) == 1, f"the desktop module sits in the private folder of the architecture ({modules})")
    listed = dpkg(root, "--listfiles", "kelvarin").stdout.split()
    check(all("/" + name in listed for name in FILES), "and every file is dpkg's to remove")
    valid = run(args.validate, os.path.join(root, "usr/share/applications/kelvarin.desktop"))
    check(valid.returncode == 0, f"the launcher entry is valid ({valid.stdout}{valid.stderr})")

    # On a display the program loads its desktop module; one it cannot find, it says so on stderr.
    program = os.path.join(root, "usr/bin/kelvarin")
    config = os.path.join(work, "config")
    env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
    runtime = os.path.join(work, "runtime")
    os.makedirs(runtime, mode=0o700)
    env.update(XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=runtime, DISPLAY=display)
    # With a session bus of its own, as every desktop has: without one, D-Bus would launch one for the display
    # and leave it running.
    on = run("dbus-run-session", "--", program, "/AUTOSTART=ON", env=env, seconds=60)
    entry = os.path.join(config, "autostart", "kelvarin.desktop")
    check(on.returncode == 0 and "was not found" not in on.stderr,
          f"the installed program ran on the display with its desktop module ({on.stderr.strip()})")
    check(os.path.isfile(entry), "and wrote its sign-in entry")
    with open(entry) as f:
        text = f.read()
    check(f'\nExec="{os.path.realpath(program)}"\n' in text, "naming the installed program")
    valid = run(args.validate, entry)
    check(valid.returncode == 0, f"desktop-file-validate accepts it ({valid.stdout}{valid.stderr})")
    off = run("dbus-run-session", "--", program, "/AUTOSTART=OFF", env=env, seconds=60)
    check(off.returncode == 0 and not os.path.exists(entry), "and removed it again")

    removed = dpkg(root, "--purge", "kelvarin")
    check(removed.returncode == 0, f"dpkg removed it ({removed.stdout}{removed.stderr})")
    check("kelvarin" not in dpkg(root, "--get-selections").stdout, "dpkg knows it no longer")
    left = [name for name in files_below(root) if not name.startswith("var/")]
    check(left == [], f"no file of it is left in the root ({left})")
    check(not os.path.exists(os.path.join(root, "usr")), "nor any of its folders")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--cpack-config", required=True)
    parser.add_argument("--validate", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    xvfb = None
    try:
        xvfb, display = start_display()
        scenario(args, args.work, display)
    except Failure as failure:
        print(f"FAILED: {failure}", flush=True)
        sys.exit(1)
    finally:
        if xvfb is not None:
            xvfb.terminate()
            xvfb.wait(10)
    print("PASSED", flush=True)


if __name__ == "__main__":
    main()
