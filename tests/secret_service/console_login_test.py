#!/usr/bin/env python3
"""The TV's login from end to end with the console host, inside keyring_session.py: stored with /LOGIN
(name and password on stdin), used by /CMD= against kelvarin-tvsim in its login mode, forgotten with
/FORGETLOGIN. With a Secret Service the login goes there (and libsecret is loaded only while a login is
stored); without one, into the owner-only file. The password never shows in an argument list, an
environment, the program's output, Kelvarin.ini or any other file.

Usage: console_login_test.py --kelvarin=PATH --tvsim=PATH --expect=secret-service|file"""

import argparse
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Failure, confirm as check  # noqa: E402
from private_session import files_holding  # noqa: E402

NAME = "tv-admin"
PASSWORD = "S3cret-pass-7 x"
SETTINGS = "[General]\r\nTVAddress=127.0.0.1\r\nTVPort={port}\r\n\r\n[State]\r\nChannelMode=TV\r\n"


def run(program, *arguments, stdin_text=None, trace_libraries=False):
    env = dict(os.environ)
    if trace_libraries:
        env["LD_DEBUG"] = "libs"
    process = subprocess.Popen([program, *arguments], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, env=env)
    # The program waits for stdin: what the system shows of it can be read before the password is sent.
    with open(f"/proc/{process.pid}/cmdline", "rb") as f:
        shown = f.read()
    try:
        with open(f"/proc/{process.pid}/environ", "rb") as f:
            shown += f.read()
    except FileNotFoundError:
        pass
    out, err = process.communicate((stdin_text or "").encode("latin-1"), timeout=60)
    check(PASSWORD.encode() not in shown, f"no password in the argument list or environment of {' '.join(arguments)}")
    check(PASSWORD.encode() not in out + err, f"no password in what {' '.join(arguments)} printed")
    return process.returncode, err.decode("latin-1")


def without_trace(err):
    return "\n".join(line for line in err.splitlines() if not re.match(r"\s*\d+:\s", line)).strip()


def libsecret_loaded(trace):
    return re.search(r"calling init: \S*libsecret-1\.so", trace) is not None


def start_tv(tvsim, folder):
    password_file = os.path.join(folder, "tv-password")
    with open(password_file, "w") as f:
        f.write(PASSWORD + "\n")
    tv = subprocess.Popen([tvsim, "--port", "0", "--login", NAME, "--password-file", password_file],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    first = tv.stdout.readline()
    match = re.match(r"kelvarin-tvsim listening on 127\.0\.0\.1:(\d+)", first)
    if not match:
        tv.kill()
        check(False, f"kelvarin-tvsim started ({first!r})")
    return tv, int(match.group(1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kelvarin", required=True)
    parser.add_argument("--tvsim", required=True)
    parser.add_argument("--expect", required=True, choices=("secret-service", "file"))
    args = parser.parse_args()
    config = os.path.join(os.environ["XDG_CONFIG_HOME"], "kelvarin")
    login_file = os.path.join(config, "tv-login")
    marker = os.path.join(config, "tv-login.secret-service")

    with tempfile.TemporaryDirectory(prefix="kelvarin-login-") as work:
        app = os.path.join(work, "app")
        os.makedirs(app)
        kelvarin = os.path.join(app, "kelvarin")
        shutil.copy(args.kelvarin, kelvarin)  # portable: Kelvarin.ini beside it
        tv, port = start_tv(args.tvsim, work)
        try:
            settings = SETTINGS.format(port=port)
            with open(os.path.join(app, "Kelvarin.ini"), "w", newline="") as f:
                f.write(settings)

            status, trace = run(kelvarin, "/CMD=POWR0", trace_libraries=True)
            check(status == 1 and "Your TV asks for a login." in trace, "without a login: the TV's prompt is reported")
            check(not libsecret_loaded(trace), "without a login: libsecret is not even loaded")

            status, err = run(kelvarin, "/LOGIN", stdin_text=f"{NAME}\n{PASSWORD}\n")
            check(status == 0, f"/LOGIN stored the login ({err.strip()})")
            if args.expect == "secret-service":
                check(os.path.exists(marker) and not os.path.exists(login_file), "it went to the Secret Service")
                item = subprocess.run(["secret-tool", "lookup", "xdg:schema", "org.kelvarin.TvLogin"],
                                      capture_output=True, timeout=20).stdout
                check(item == f"{NAME}\n{PASSWORD}".encode(), "the keyring holds it")
                check(not files_holding(os.environ["HOME"], PASSWORD.encode()), "no file of the home holds it")
            else:
                check(os.path.exists(login_file) and not os.path.exists(marker), "it went to the owner-only file")
                check(stat.S_IMODE(os.stat(login_file).st_mode) == 0o600, "the file is the owner's alone (0600)")
                check(files_holding(os.environ["HOME"], PASSWORD.encode()) == [login_file],
                      "no other file of the home holds it")
            check(not files_holding(app, PASSWORD.encode()), "nothing beside the program holds it")

            status, trace = run(kelvarin, "/CMD=POWR0", trace_libraries=True)
            check(status == 0, f"with the login the command went out ({without_trace(trace)})")
            check(libsecret_loaded(trace) == (args.expect == "secret-service"),
                  "libsecret is loaded exactly when the login is in the Secret Service")

            status, err = run(kelvarin, "/FORGETLOGIN")
            check(status == 0, f"/FORGETLOGIN ({err.strip()})")
            check(not os.path.exists(marker) and not os.path.exists(login_file), "nothing is left of it")
            with open(os.path.join(app, "Kelvarin.ini"), newline="") as f:
                check(f.read() == settings, "Kelvarin.ini is as it was")
        finally:
            tv.kill()
            received, _ = tv.communicate(timeout=10)
    print(received, flush=True)
    check(f'login "{NAME}" accepted' in received and "POWR0" in received, "the TV took the login, then the command")
    check(PASSWORD not in received, "the TV's log holds no password")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print(f"FAILED: {failure}", flush=True)
        sys.exit(1)
