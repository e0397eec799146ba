"""The checks of the Python test scripts: a check that does not hold raises Failure with its words, which the
script reports as its failure."""

import time


class Failure(Exception):
    pass


def check(condition, what):
    """Raises Failure(what) unless the condition holds."""
    if not condition:
        raise Failure(what)


def confirm(condition, what):
    """The same, and says "ok: what" when it holds, for scripts that log every check they pass."""
    check(condition, what)
    print(f"ok: {what}", flush=True)


def wait_for(what, condition, seconds=10.0):
    """The condition's first true result within the seconds; Failure when it came to none."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    raise Failure("timed out waiting for " + what)
