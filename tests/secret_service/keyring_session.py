#!/usr/bin/env python3
"""Runs a test program inside a private session of its own: a fresh home, its own D-Bus session bus and,
as asked, GNOME Keyring's Secret Service on it with a test keyring, unlocked or locked.

Usage: keyring_session.py --keyring=unlocked|locked|none|no-bus [--secret-not-in-output=TEXT ...]
                          -- PROGRAM [ARGS...]

The program learns the session through KELVARIN_TEST_KEYRING (the kind) and KELVARIN_TEST_KEYRING_PID
(the keyring daemon's process id, when one runs). Nothing here asks for a prompt: the bus activates no
services, so no password prompter can appear. Every process started here is ended by its own id, and
every wait is bounded. A TEXT given to --secret-not-in-output (a password the program stores) must not
appear in anything the program prints."""

import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from private_session import session_bus_config  # noqa: E402

KEYRING_PASSWORD = b"test-keyring-password"  # the test keyring's own, never a TV's


def fail(message):
    print(f"keyring_session: {message}", file=sys.stderr, flush=True)
    sys.exit(1)


def session_environment(root):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
    folders = {
        "HOME": "home",
        "XDG_CONFIG_HOME": "home/.config",
        "XDG_DATA_HOME": "home/.local/share",
        "XDG_CACHE_HOME": "home/.cache",
        "XDG_RUNTIME_DIR": "run",
    }
    for name, relative in folders.items():
        path = os.path.join(root, relative)
        os.makedirs(path, mode=0o700, exist_ok=True)
        env[name] = path
    return env


def start_bus(root, env):
    config = os.path.join(root, "bus.conf")
    sockets = os.path.join(root, "bus")
    os.makedirs(sockets, mode=0o700)
    with open(config, "w") as f:
        f.write(session_bus_config(f"unix:dir={sockets}"))
    bus = subprocess.Popen(["dbus-daemon", "--nofork", "--nopidfile", f"--config-file={config}", "--print-address=1"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    address = bus.stdout.readline().decode().strip()
    if not address:
        bus.kill()
        fail("dbus-daemon gave no address")
    return bus, address


def name_has_owner(env, name):
    reply = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                            "org.freedesktop.DBus.NameHasOwner", f"string:{name}"],
                           env=env, capture_output=True, timeout=10)
    return b"boolean true" in reply.stdout


def start_keyring(env, unlock):
    command = ["gnome-keyring-daemon", "--foreground", "--components=secrets",
               f"--control-directory={env['XDG_RUNTIME_DIR']}/keyring"]
    if unlock:
        command.append("--unlock")
    daemon = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              env=env)
    if unlock:
        daemon.stdin.write(KEYRING_PASSWORD)  # the way PAM hands over a login password: stdin, then its end
    daemon.stdin.close()
    deadline = time.monotonic() + 20
    while not name_has_owner(env, "org.freedesktop.secrets"):
        if daemon.poll() is not None or time.monotonic() > deadline:
            stop(daemon)
            fail("gnome-keyring-daemon did not take the Secret Service's name")
        time.sleep(0.05)
    return daemon


def stop(process):
    if process is None or process.poll() is not None:
        return
    try:
        os.kill(process.pid, signal.SIGCONT)  # a test may have stopped it
    except ProcessLookupError:
        return
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(timeout=10)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--keyring", required=True, choices=("unlocked", "locked", "none", "no-bus"))
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("--secret-not-in-output", action="append", default=[])
    parser.add_argument("program", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    program = args.program[1:] if args.program[:1] == ["--"] else args.program
    if not program:
        fail("no program given")

    with tempfile.TemporaryDirectory(prefix="kelvarin-keyring-") as root:
        env = session_environment(root)
        env["KELVARIN_TEST_KEYRING"] = args.keyring
        bus = daemon = None
        try:
            if args.keyring == "no-bus":
                env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={root}/no-bus-here"
            else:
                bus, env["DBUS_SESSION_BUS_ADDRESS"] = start_bus(root, env)
            if args.keyring == "locked":
                # The login keyring is made and unlocked once, then the daemon starts again without its password.
                stop(start_keyring(env, unlock=True))
                deadline = time.monotonic() + 10
                while name_has_owner(env, "org.freedesktop.secrets") and time.monotonic() < deadline:
                    time.sleep(0.05)
            if args.keyring in ("unlocked", "locked"):
                daemon = start_keyring(env, unlock=args.keyring == "unlocked")
                env["KELVARIN_TEST_KEYRING_PID"] = str(daemon.pid)
            try:
                ran = subprocess.run(program, env=env, timeout=args.timeout, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT)
            except subprocess.TimeoutExpired:
                fail(f"{program[0]} did not end within {args.timeout} s")
            sys.stdout.buffer.write(ran.stdout)
            sys.stdout.flush()
            status = ran.returncode
            for secret in args.secret_not_in_output:
                if secret.encode() in ran.stdout:
                    print(f"keyring_session: a stored password appeared in the output", flush=True)
                    status = status or 1
        finally:
            stop(daemon)
            stop(bus)
    sys.exit(status)


if __name__ == "__main__":
    main()
