"""Pieces the desktop sessions of the Python tests share: a session bus of their own, and the search
for a secret left in files."""

import os


def session_bus_config(listen):
    """A session bus listening at `listen` that starts no services by itself: what is on it, the test
    started."""
    return f"""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>{listen}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def files_holding(folder, secret):
    """The regular files below `folder` whose bytes hold `secret`."""
    found = []
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    if secret in f.read():
                        found.append(path)
    return found
