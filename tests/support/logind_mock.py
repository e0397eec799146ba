"""logind for the Python tests: python3-dbusmock's logind template on a system bus of the test's own, with a
session for the program under test, the signals a test sends as logind would, and what the program asked of
it (its inhibitors, its calls with their times).

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
    from logind_mock import SESSION, LogindMock

    with LogindMock(artefacts=args.artefacts) as logind:  # the bus and the mock; both end with the block
        program = subprocess.Popen([...], env=logind.env())  # DBUS_SYSTEM_BUS_ADDRESS, XDG_SESSION_ID
        logind.wait_for_inhibitor(what="sleep:shutdown", mode="delay")
        logind.wait_for_listener("PrepareForSleep")     # or ("Lock", SESSION, logind.session_path)
        sent = logind.prepare_for_sleep(True)           # the time.time() at which the mock sent it
        ...                                             # the TV's POWR0 (kelvarin-tvsim's log)
        logind.wait_for_no_inhibitor()
        released = logind.calls("InhibitorReleased")[-1].time - sent
        logind.prepare_for_sleep(False)
        logind.wait_for_inhibitor(what="sleep:shutdown", mode="delay")  # taken again after the wake

What a client of logind finds here (on the Manager, /org/freedesktop/login1): GetSession(id) with "auto",
"self" or "" gives the test's session, as GetSessionByPID(any pid) does; XDG_SESSION_ID in env() names it too;
the session's object (LogindMock.session_path, org.freedesktop.login1.Session) has LockedHint, Lock and
Unlock (which send its Lock and Unlock signals) and SetLockedHint (which changes LockedHint with
PropertiesChanged). Manager.LockSession(id) and UnlockSession(id) send the session's signals, as loginctl
lock-session makes logind do. Inhibit(what, who, why, mode) returns a real descriptor; ListInhibitors shows
it (with the template's uid 1000 and pid 123456, whoever asked) until the client closes it or ends, and the
log then says InhibitorReleased with the four strings. The Manager's PreparingForSleep and
PreparingForShutdown follow the signals a test sends. The path /org/freedesktop/login1/session/auto is
no object here: as with the real logind, whose signals come from the session's own path, a client resolves
its session first.

Every wait is bounded and raises checks.Failure when its time is over. The mock's log (every call on the
bus's logind objects and every signal sent, "emit", with a time stamp of time.time()) is read by calls();
with `artefacts`, it and the mock's and the bus's stderr are copied there when the block ends.
listeners() tells from the bus's match rules whether the program would hear a signal yet: one sent before
is lost to it.

The gnome_screensaver template of the same package mocks org.gnome.ScreenSaver on a session bus (GetActive,
SetActive(b), which sends ActiveChanged(b), Lock); start it with
`/usr/bin/python3 -m dbusmock --template gnome_screensaver` where DBUS_SESSION_BUS_ADDRESS is the test's
session bus (private_session.session_bus_config).
"""

import ast
import ctypes
import os
import re
import select
import shlex
import shutil
import signal
import subprocess
import tempfile
import time
from collections import namedtuple

from checks import Failure, wait_for

# Debian's interpreter: it has the dbus module that dbusmock needs, whatever python3 runs the test.
SYSTEM_PYTHON = "/usr/bin/python3"

BUS_NAME = "org.freedesktop.login1"
MANAGER_PATH = "/org/freedesktop/login1"
MANAGER = "org.freedesktop.login1.Manager"
SESSION = "org.freedesktop.login1.Session"
MOCK = "org.freedesktop.DBus.Mock"

START_SECONDS = 10.0
CALL_SECONDS = 10
STOP_SECONDS = 5.0

# Run by the mock (dbusmock's AddMethod, with the module globals of dbusmock.mockobject, where the
# template's ListInhibitors finds `inhibitors`): a pipe's write end for the client, whose closing the read end
# hears; the row is dropped then, and "InhibitorReleased" with the row's first four fields goes in the log.
INHIBIT = """
import os
from gi.repository import GLib
held = globals().setdefault("inhibitors", [])
read_end, write_end = os.pipe()
row = (args[0], args[1], args[2], args[3], 1000, 123456)
held.append(row)
def dropped(fd, _, row=row, held=held, log=self.log, close=os.close):
    close(fd)
    held.remove(row)
    log("InhibitorReleased " + " ".join('"' + field + '"' for field in row[:4]))
    return False
GLib.unix_fd_add_full(GLib.PRIORITY_HIGH, read_end, GLib.IO_HUP, dropped)
GLib.idle_add(os.close, write_end)
ret = write_end
"""

# One method call in the mock's log: its time.time(), its name, its arguments as Python values.
Call = namedtuple("Call", "time method args")
# One row of ListInhibitors.
Inhibitor = namedtuple("Inhibitor", "what who why mode uid pid")


def end_with_parent():
    """In the child before it runs: SIGTERM when the test's process ends, also when it is killed (a test's
    time-out), so that no bus or mock outlives it."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def system_bus_config(socket_path):
    """A system bus on a unix socket that lets everyone own, send and receive anything, and starts no
    service by itself."""
    return f"""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path={socket_path}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
"""


def gvariant_value(text):
    """A Python value from gdbus's text of a GVariant: tuples, lists, strings, numbers, booleans, handles,
    variants (as their value)."""
    # Only what stands outside the quoted strings is GVariant syntax.
    parts = re.split(r"""('(?:[^'\\]|\\.)*'|"(?:[^"\\]|\\.)*")""", text)
    for i in range(0, len(parts), 2):
        part = re.sub(r"@[a-z{}()]+ ", "", parts[i])  # the type of an empty container
        part = re.sub(r"\b(?:byte|int16|uint16|int32|uint32|int64|uint64|handle|objectpath|signature) ", "", part)
        part = re.sub(r"\btrue\b", "True", re.sub(r"\bfalse\b", "False", part))
        parts[i] = part.replace("<", "").replace(">", "")
    return ast.literal_eval("".join(parts))


def parse_log_line(line):
    """The Call of one line of the mock's log; None for a line that is no call."""
    match = re.match(r"^(\d+\.\d+) (\w+)(?: (.*))?$", line.rstrip("\n"))
    if not match:
        return None
    stamp, method, rest = match.groups()
    try:
        words = shlex.split(rest or "")
    except ValueError:
        words = [rest]
    args = []
    for word in words:
        args.append(True if word == "True" else False if word == "False" else int(word) if word.isdigit() else word)
    return Call(float(stamp), method, tuple(args))


class LogindMock:
    """A private system bus with logind's mock on it, and one session (`session_id`) for the program."""

    def __init__(self, session_id="c1", uid=None, user="tester", seat="seat0", artefacts=None):
        self.session_id = session_id
        self.session_path = f"{MANAGER_PATH}/session/{session_id}"
        self.uid = os.getuid() if uid is None else uid
        self.user = user
        self.seat = seat
        self.artefacts = artefacts
        self.folder = None
        self.address = None
        self.log_path = None
        self._bus = None
        self._mock = None

    # -- the life of the bus and the mock --

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *_):
        self.stop()

    def start(self):
        self.folder = tempfile.mkdtemp(prefix="kelvarin-logind-")
        socket_path = os.path.join(self.folder, "system_bus_socket")
        config = os.path.join(self.folder, "system-bus.conf")
        with open(config, "w", encoding="utf-8") as f:
            f.write(system_bus_config(socket_path))
        with open(os.path.join(self.folder, "system-bus.err"), "wb") as errors:
            self._bus = subprocess.Popen(
                ["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile", "--print-address=1"],
                stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, stderr=errors, preexec_fn=end_with_parent)
        self.address = self._read_address()
        self.log_path = os.path.join(self.folder, "logind-mock.log")
        with open(os.path.join(self.folder, "logind-mock.err"), "wb") as errors:
            self._mock = subprocess.Popen(
                [SYSTEM_PYTHON, "-m", "dbusmock", "--system", "--template", "logind", "-l", self.log_path],
                env=self._bus_env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=errors,
                preexec_fn=end_with_parent)
        wait_for("logind's mock on the test's system bus", self._mock_ready, START_SECONDS)
        self._add_session()

    def stop(self):
        """Ends the mock and the bus and removes the folder; safe to call more than once and after a failure."""
        for process in (self._mock, self._bus):
            if process is None or process.poll() is not None:
                continue
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(STOP_SECONDS)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        if self._bus is not None and self._bus.stdout is not None:
            self._bus.stdout.close()
        self._mock = self._bus = None
        if self.folder:
            if self.artefacts:
                os.makedirs(self.artefacts, exist_ok=True)
                for name in ("logind-mock.log", "logind-mock.err", "system-bus.err"):
                    if os.path.exists(os.path.join(self.folder, name)):
                        shutil.copy(os.path.join(self.folder, name), self.artefacts)
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None

    def env(self, base=None):
        """`base` (os.environ by default) with the test's system bus and the session's id, for the program."""
        env = dict(os.environ if base is None else base)
        env["DBUS_SYSTEM_BUS_ADDRESS"] = self.address
        env["XDG_SESSION_ID"] = self.session_id
        return env

    def _bus_env(self):
        env = dict(os.environ)
        env["DBUS_SYSTEM_BUS_ADDRESS"] = self.address
        return env

    def _read_address(self):
        deadline = time.monotonic() + START_SECONDS
        line = b""
        while not line.endswith(b"\n"):
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self._bus.stdout], [], [], max(left, 0))
            if not ready:
                raise Failure("the test's system bus did not say its address in time")
            chunk = os.read(self._bus.stdout.fileno(), 4096)
            if not chunk:
                raise Failure("the test's system bus ended at its start")
            line += chunk
        return line.decode().strip()

    def _mock_ready(self):
        if self._mock.poll() is not None:
            raise Failure(f"logind's mock ended at its start (status {self._mock.returncode})")
        result = self._gdbus("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                             [BUS_NAME], check=False)
        return result == (True,)

    def _add_session(self):
        self.call(MANAGER_PATH, MOCK + ".AddSession", self.session_id, self.seat, f"uint32 {self.uid}", self.user,
                  "true")
        own = f'"{self.session_path}"'
        self._add_method(MANAGER_PATH, MANAGER, "GetSession", "s", "o",
                         f'ret = {own} if args[0] in ("auto", "self", "") else "{MANAGER_PATH}/session/" + args[0]')
        self._add_method(MANAGER_PATH, MANAGER, "GetSessionByPID", "u", "o", f"ret = {own}")
        # The template's Inhibit, and a line in the log when a descriptor is closed, so that a test knows when.
        self._add_method(MANAGER_PATH, MANAGER, "Inhibit", "ssss", "h", INHIBIT)
        for method, signal_name in (("LockSession", "Lock"), ("UnlockSession", "Unlock")):
            self._add_method(MANAGER_PATH, MANAGER, method, "s", "",
                             f'objects["{MANAGER_PATH}/session/" + args[0]].EmitSignal("{SESSION}", "{signal_name}",'
                             ' "", [])')

    def _add_method(self, path, interface, name, in_sig, out_sig, code):
        self.call(path, MOCK + ".AddMethod", interface, name, in_sig, out_sig, code)

    # -- talking to the bus --

    def _gdbus(self, dest, path, method, args, check=True):
        command = ["gdbus", "call", "--system", "--dest", dest, "--object-path", path, "--method", method,
                   "--timeout", str(CALL_SECONDS), "--", *[str(a) for a in args]]
        try:
            result = subprocess.run(command, env=self._bus_env(), capture_output=True, text=True,
                                    timeout=CALL_SECONDS + 5)
        except subprocess.TimeoutExpired as error:
            raise Failure(f"{method} on the test's system bus did not return") from error
        if result.returncode != 0:
            if check:
                raise Failure(f"{method} on the test's system bus failed: {result.stderr.strip()}")
            return None
        return gvariant_value(result.stdout.strip())

    def call(self, path, method, *args):
        """A method of logind's mock (interface and name, e.g. "org.freedesktop.login1.Manager.CanSuspend"),
        with arguments in gdbus's text of GVariants (strings as they are, `true`, `uint32 5`, `[<true>]`);
        its reply as a tuple of Python values."""
        return self._gdbus(BUS_NAME, path, method, [quote_string(a) for a in args])

    # -- what logind sends --

    def emit(self, path, interface, name, signature, *values):
        """A signal from logind's object at `path`; values in gdbus's text ("true", "'text'"). Returns the
        time.time() at which the mock sent it (its log's), for measuring what follows."""
        arguments = "[" + ", ".join(f"<{v}>" for v in values) + "]"
        self.call(path, MOCK + ".EmitSignal", interface, name, signature, arguments)
        sent = [c for c in self.calls("emit") if c.args[:2] == (path, f"{interface}.{name}")]
        return sent[-1].time if sent else time.time()

    def prepare_for_sleep(self, active):
        """PrepareForSleep(active): True before the PC sleeps, False once it woke. Returns when it was sent."""
        self._set_manager_property("PreparingForSleep", active)
        return self.emit(MANAGER_PATH, MANAGER, "PrepareForSleep", "b", gbool(active))

    def prepare_for_shutdown(self, active=True):
        """PrepareForShutdown(active): True before the PC shuts down or restarts. Returns when it was sent."""
        self._set_manager_property("PreparingForShutdown", active)
        return self.emit(MANAGER_PATH, MANAGER, "PrepareForShutdown", "b", gbool(active))

    def lock(self):
        """The session's Lock signal, as `loginctl lock-session` makes logind send. Returns when it was sent."""
        return self.emit(self.session_path, SESSION, "Lock", "")

    def unlock(self):
        """The session's Unlock signal. Returns when it was sent."""
        return self.emit(self.session_path, SESSION, "Unlock", "")

    def set_locked_hint(self, locked):
        """What a desktop's screen locker does: the session's SetLockedHint, so LockedHint changes (with
        PropertiesChanged)."""
        self.call(self.session_path, SESSION + ".SetLockedHint", gbool(locked))

    def locked_hint(self):
        return self.call(self.session_path, "org.freedesktop.DBus.Properties.Get", SESSION, "LockedHint")[0]

    def _set_manager_property(self, name, value):
        # The Manager's PreparingForSleep and PreparingForShutdown follow the signals, as logind's do.
        self.call(MANAGER_PATH, "org.freedesktop.DBus.Properties.Set", MANAGER, name, f"<{gbool(value)}>")

    # -- who listens --

    def match_rules(self):
        """Every connection's match rules on the test's bus: {unique name: [rule]} (dbus-daemon's
        Debug.Stats.GetAllMatchRules)."""
        return self._gdbus("org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus.Debug.Stats.GetAllMatchRules", [])[0]

    def listeners(self, member, interface=MANAGER, path=MANAGER_PATH, arg0=None):
        """The connections whose match rules take this signal from logind: a signal sent before the program
        is among them is lost to it."""
        owner = self._gdbus("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.GetNameOwner",
                            [BUS_NAME])[0]
        signal_fields = {"type": "signal", "sender": (BUS_NAME, owner), "interface": interface, "member": member,
                         "path": path, "arg0": arg0}
        return [name for name, rules in self.match_rules().items()
                if any(rule_takes(rule, signal_fields) for rule in rules)]

    def wait_for_listener(self, member, interface=MANAGER, path=MANAGER_PATH, arg0=None, seconds=10.0):
        """Returns once some connection listens for the signal, e.g. wait_for_listener("PrepareForSleep") or
        wait_for_listener("Lock", SESSION, logind.session_path)."""
        return wait_for(f"a listener for {interface}.{member} on {path}",
                        lambda: self.listeners(member, interface, path, arg0), seconds)

    # -- what the program asked --

    def inhibitors(self):
        """ListInhibitors now: [Inhibitor(what, who, why, mode, uid, pid)]."""
        return [Inhibitor(*row) for row in self.call(MANAGER_PATH, MANAGER + ".ListInhibitors")[0]]

    def wait_for_inhibitor(self, what=None, mode=None, seconds=10.0):
        """The first inhibitor that matches (each criterion given), once there is one."""
        def matching():
            for inhibitor in self.inhibitors():
                if (what is None or inhibitor.what == what) and (mode is None or inhibitor.mode == mode):
                    return inhibitor
            return None
        return wait_for(f"an inhibitor {what or ''} {mode or ''}".rstrip(), matching, seconds)

    def wait_for_no_inhibitor(self, seconds=10.0):
        """Returns once ListInhibitors is empty: every descriptor given out was closed."""
        wait_for("every inhibitor released", lambda: not self.inhibitors(), seconds)

    def calls(self, method=None):
        """The method calls in the mock's log (all of them, or those of one name), oldest first."""
        if not self.log_path or not os.path.exists(self.log_path):
            return []
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            found = [parse_log_line(line) for line in f]
        return [c for c in found if c is not None and (method is None or c.method == method)]

    def wait_for_call(self, method, count=1, seconds=10.0):
        """The calls of that name once there are at least `count` of them."""
        return wait_for(f"{count} call(s) of {method}", lambda: (lambda c: c if len(c) >= count else None)(
            self.calls(method)), seconds)


def rule_takes(rule, fields):
    """Whether a match rule (key='value',...) takes a signal with these fields; `sender` is any of a tuple."""
    for key, value in re.findall(r"(\w+)='((?:[^']|'\\'')*)'", rule):
        value = value.replace("'\\''", "'")
        if key == "sender":
            if value not in fields["sender"]:
                return False
        elif key == "path_namespace":
            if not (fields["path"] == value or fields["path"].startswith(value.rstrip("/") + "/")):
                return False
        elif key in ("type", "interface", "member", "path", "arg0"):
            if fields[key] != value:
                return False
        elif key != "eavesdrop":
            return False  # destination, other arguments: not what a client of logind's signals asks
    return True


def gbool(value):
    return "true" if value else "false"


def quote_string(value):
    """gdbus takes a bare word as a string; anything with a space or a quote is given as a GVariant string."""
    text = str(value)
    if re.fullmatch(r"[A-Za-z0-9_./:\-]*", text) or text.startswith(("<", "[", "uint32 ", "@")) or text in (
            "true", "false"):
        return text
    return "'" + text.replace("\\", "\\\\").replace("'", "\\'") + "'"
