"""A network namespace of the scenario's own, so that what kelvarin.exe sends under Wine (the first start's
search, the Find dialog's) never reaches the machine's network.

The scenario's process runs itself again under `unshare -n` (root needed; without it the scenario skips);
Xvfb, Wine's server and programs, and the simulated TVs all start inside. It holds loopback alone, or with
`lan`, also a veth pair: kv0 with 192.168.77.1/24 and multicast, its peer kv1 without an address, so that
any other host of the subnet is silent, as on a LAN. Simulated TVs get addresses of their own on kv0."""

import os
import shutil
import subprocess
import sys

import wine_session

MARK = "KELVARIN_WINE_TEST_NETWORK"
INTERFACE = "kv0"
SEARCHER = "192.168.77.1"


def ip(*words):
    subprocess.run(["ip", *words], check=True, timeout=30)


def enter(lan=False):
    """Returns inside the namespace, set up; the first call runs the scenario again there and ends with it."""
    if os.environ.get(MARK) != "1":
        if os.geteuid() != 0 or shutil.which("unshare") is None or shutil.which("ip") is None:
            wine_session.skip("no network namespace of its own: needs root, unshare and ip")
        sys.stdout.flush()
        os.execvpe("unshare", ["unshare", "-n", sys.executable, *sys.argv], dict(os.environ, **{MARK: "1"}))
    ip("link", "set", "lo", "up")
    if lan:
        ip("link", "add", INTERFACE, "type", "veth", "peer", "name", "kv1")
        ip("addr", "add", SEARCHER + "/24", "dev", INTERFACE)
        ip("link", "set", "kv1", "up")
        ip("link", "set", INTERFACE, "multicast", "on", "up")
    names = subprocess.run(["ip", "-o", "link"], capture_output=True, text=True, check=True).stdout
    own = {line.split(":")[1].strip().split("@")[0] for line in names.splitlines()}
    if not own <= {"lo", INTERFACE, "kv1"}:
        raise RuntimeError(f"the namespace holds other interfaces: {sorted(own)}")


def add_silent_host(host):
    """192.168.77.<host> as a host that is there but never answers: a permanent neighbour entry sends its packets
    to kv1, whose kernel drops them (the address is not its own), so a connect to it stays unanswered."""
    address = f"192.168.77.{host}"
    link = subprocess.run(["ip", "-o", "link", "show", "kv1"], capture_output=True, text=True, check=True).stdout
    mac = link.split("link/ether ")[1].split()[0]
    ip("neigh", "replace", address, "lladdr", mac, "dev", INTERFACE, "nud", "permanent")
    return address


def connecting_to(address):
    """The connects under way (SYN sent, no answer yet) to the address, in this namespace."""
    out = subprocess.run(["ss", "-Htn", "state", "syn-sent", "dst", address], capture_output=True, text=True,
                         check=True).stdout
    return [line for line in out.splitlines() if line.strip()]


def add_address(host):
    """192.168.77.<host> on kv0, for a simulated TV to listen on."""
    address = f"192.168.77.{host}"
    ip("addr", "replace", address + "/24", "dev", INTERFACE)
    return address
