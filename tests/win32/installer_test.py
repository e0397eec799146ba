#!/usr/bin/env python3
"""The Windows installer under Wine, as a user without administrator rights meets it.

An older version (the same package built as 0.9.0) is installed silently and gets a Kelvarin.ini;
installing kelvarin-1.0.0-win64.msi over it while it runs in the tray ends it first (it saves
Kelvarin.ini as "Exit" does), replaces it and keeps the file. Then: the program in
%LOCALAPPDATA%\\Programs\\Kelvarin, the Start-menu shortcut, the package registered for this user and
its entry in the list of installed programs. The shortcut's target sends a command to the simulated
TV and starts in the tray; in its settings window a click on "Start Kelvarin when I sign in" writes the
Run value with the quoted path, the next click removes it, and a third writes it again. Uninstalling
while it runs in the tray ends it first (Kelvarin.ini saved), removes the program, the shortcut, the
entry and the Run value, and keeps Kelvarin.ini."""

import os
import shutil
import subprocess
import time

import wine_session
from desktop import EVENT_DOUBLE_CLICK, Desktop, check, run_scenario, settings_file
from simulated_tv import TV

RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
UNINSTALL_KEYS = (r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall",
                  r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall")
BOX = "Start Kelvarin when I sign in"
LONG_AGO = 86400  # a day after 1970: what Kelvarin.ini's time is set to before the program may save it


def build_older_package(args, folder):
    """The same package as version 0.9.0; wixl takes the files' paths relative to where it runs."""
    os.makedirs(folder, exist_ok=True)
    shutil.copy(args.exe, os.path.join(folder, "kelvarin.exe"))
    shutil.copy(args.icon, os.path.join(folder, "kelvarin.ico"))
    older = os.path.join(folder, "kelvarin-0.9.0-win64.msi")
    subprocess.run([args.wixl, "-a", "x64", "-D", "Version=0.9.0", "-D", "ProgramFile=kelvarin.exe",
                    "-D", "IconFile=kelvarin.ico", "-o", older, os.path.abspath(args.wxs)],
                   cwd=folder, check=True, timeout=120, capture_output=True)
    return older


class Registry:
    def __init__(self, wine):
        self.wine = wine

    def value(self, key, name):
        """The value's data as reg prints it, or None when it is not there."""
        code, out = self.wine.run("reg", "query", key, "/v", name)
        if code != 0:
            return None
        for line in out.splitlines():
            words = line.split(None, 2)
            if len(words) == 3 and words[0] == name:
                return words[2].strip()
        return None

    def subkeys(self, key):
        code, out = self.wine.run("reg", "query", key)
        below = full_key(key).lower() + "\\"
        return [line.strip() for line in out.splitlines() if line.strip().lower().startswith(below)] if code == 0 else []

    def installed_entries(self):
        """(key, DisplayVersion) of every installed-programs entry named Kelvarin."""
        found = []
        for uninstall in UNINSTALL_KEYS:
            for sub in self.subkeys(uninstall):
                if self.value(sub, "DisplayName") == "Kelvarin":
                    found.append((sub, self.value(sub, "DisplayVersion")))
        return found


def full_key(key):
    return key.replace("HKCU", "HKEY_CURRENT_USER", 1).replace("HKLM", "HKEY_LOCAL_MACHINE", 1)


def scenario(args):
    if not os.path.exists(args.tvsim):
        wine_session.skip(f"the simulated TV {args.tvsim} is not built")
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    older = build_older_package(args, os.path.join(args.work, "older"))
    msi_folder, msi_name = os.path.split(os.path.abspath(args.msi))
    tv = TV(args.tvsim)
    display = wine_session.Display()
    wine = wine_session.WinePrefix(args.prefix, display)
    reg = Registry(wine)
    program = None
    try:
        d = Desktop(wine, args.driver, args.work)
        log = open(os.path.join(args.work, "kelvarin.log"), "w")

        def unix_path(windows_path):
            return wine.run("winepath", "-u", windows_path)[1].strip()

        def windows_variable(name):
            return wine.run("cmd", "/c", "echo", f"%{name}%")[1].strip()

        install_folder = windows_variable("LOCALAPPDATA") + r"\Programs\Kelvarin"
        folder = unix_path(install_folder)
        shortcut = windows_variable("APPDATA") + r"\Microsoft\Windows\Start Menu\Programs\Kelvarin.lnk"
        installed_exe = install_folder + r"\kelvarin.exe"
        ini = os.path.join(folder, "Kelvarin.ini")

        code, out = wine.run("msiexec", "/i", os.path.basename(older), "/qn", cwd=os.path.dirname(older), timeout=300)
        check(code == 0 and os.path.isfile(os.path.join(folder, "kelvarin.exe")),
              f"the older version installed silently into {install_folder} ({code} {out.strip()})")
        settings = settings_file("127.0.0.1", tv.port, "TV")
        with open(ini, "wb") as f:
            f.write(settings)

        def start_in_tray(what):
            # By its Windows path, as the shortcut and the Run value start it: /EXIT asks only the copies
            # started from its own file, and Wine names a program started by its Unix path on drive Z:.
            started = wine.start(installed_exe, cwd=folder, log=log)
            check(d.driver("wait-tray", seconds=120)[0], f"{what}: Kelvarin runs in the tray")
            # Exit leaves a file alone that holds its bytes already: other line ends make its save show.
            with open(ini, "wb") as f:
                f.write(settings.replace(b"\r\n", b"\n"))
            os.utime(ini, (LONG_AGO, LONG_AGO))
            return started

        def check_ended_first(started, what):
            try:
                started.wait(30)
            except subprocess.TimeoutExpired:
                pass
            check(started.poll() is not None and d.driver("wait-ended", seconds=10)[0],
                  f"{what} ended the running Kelvarin")
            with open(ini, "rb") as f:
                check(os.stat(ini).st_mtime > LONG_AGO and f.read() == settings,
                      "which saved Kelvarin.ini as Exit does, \"Save settings\" being ticked")

        program = start_in_tray("the older version")
        code, out = wine.run("msiexec", "/i", msi_name, "/qn", cwd=msi_folder, timeout=300)
        check(code == 0, f"msiexec /i {msi_name} /qn installed it without a question ({code} {out.strip()})")
        check_ended_first(program, "installing over it")
        program = None
        entries = reg.installed_entries()
        check(len(entries) == 1 and entries[0][1] == "1.0.0",
              f"one entry in the list of installed programs, version 1.0.0: the older one was replaced ({entries})")
        entry = entries[0][0]
        check(reg.value(entry, "Publisher") == "Kelvarin developers", "published by the Kelvarin developers")
        check((reg.value(entry, "UninstallString") or "").lower().startswith("msiexec.exe /x{"),
              "it is removed through msiexec")
        code, out = wine.run("reg", "query", r"HKCU\Software\Microsoft\Installer\Products")
        check(code == 0 and out.count("HKEY_CURRENT_USER\\Software\\Microsoft\\Installer\\Products\\") == 1,
              f"the package is registered for this user, not for the machine ({out.strip()})")

        check(sorted(os.listdir(folder)) == ["Kelvarin.ini", "kelvarin.exe"],
              f"the folder holds the program and the user's settings ({sorted(os.listdir(folder))})")
        with open(os.path.join(folder, "kelvarin.exe"), "rb") as got, open(args.exe, "rb") as built:
            check(got.read() == built.read(), "the installed program is the one built")
        ok, out = d.driver("shortcut", shortcut)
        check(ok, f"the Start menu has the shortcut {shortcut} ({out})")
        fields = dict(part.split(" [", 1) for part in out.strip().rstrip("]").split("] "))
        check(fields["target"].lower() == installed_exe.lower(), f"it starts the installed program ({out})")
        check(fields["folder"].lower().rstrip("\\") == install_folder.lower(), "in the program's folder")
        check(fields["icon"].lower().endswith("kelvarin.ico"), f"with the program's icon ({fields['icon']})")

        target = unix_path(fields["target"])
        cwd = unix_path(fields["folder"])
        once = wine.start(target, "/CMD=MUTE0", cwd=cwd, log=log)
        check(tv.wait_for(["MUTE0   "], seconds=120), f"the shortcut's target sent MUTE0 to the TV ({tv.received()})")
        once.wait(60)
        check(d.driver("wait-ended", seconds=10)[0], "and ended")

        program = wine.start(target, cwd=cwd, log=log)
        ok, out = d.driver("wait-tray", seconds=120)
        check(ok, f"started again, it went to the tray from Kelvarin.ini ({out})")
        d.driver("post", EVENT_DOUBLE_CLICK)
        check(d.driver("wait-shown", seconds=10)[0], "a double click showed the settings window")
        time.sleep(0.5)
        check(d.driver("checked", BOX)[1] == "checked 0" and reg.value(RUN_KEY, "Kelvarin") is None,
              "the box is not ticked, and there is no Run value")
        quoted = f'"{installed_exe}"'
        for click, wanted in ((1, quoted), (2, None), (3, quoted)):
            d.click("control", BOX)
            time.sleep(0.5)
            value = reg.value(RUN_KEY, "Kelvarin")
            check(value == wanted, f"click {click}: the Run value is {wanted} ({value})")
            shown = d.driver("checked", BOX)[1]
            check(shown == f"checked {int(wanted is not None)}", f"and the box shows it ({shown})")
            if click == 1:
                d.screenshot("1-start-at-sign-in-ticked.png")
        d.click("control", "&Exit")
        check(d.driver("wait-ended", seconds=30)[0], "Exit ended the program")
        program.wait(30)
        with open(ini, "rb") as f:
            check(f.read() == settings, "Kelvarin.ini still holds its six lines: the box is not stored there")

        program = start_in_tray("started once more")
        code, out = wine.run("msiexec", "/x", msi_name, "/qn", cwd=msi_folder, timeout=300)
        check(code == 0, f"msiexec /x {msi_name} /qn removed it ({code} {out.strip()})")
        check_ended_first(program, "removing it")
        check(os.listdir(folder) == ["Kelvarin.ini"], f"the program is gone, Kelvarin.ini stays ({os.listdir(folder)})")
        check(not os.path.exists(unix_path(shortcut)), "the shortcut is gone")
        check(reg.value(RUN_KEY, "Kelvarin") is None, "the Run value is gone")
        check(reg.installed_entries() == [], "the entry in the list of installed programs is gone")
    finally:
        if program is not None and program.poll() is None:
            program.kill()
        # Whatever failed, the shared prefix gets no sign-in entry that would start Kelvarin in other tests.
        wine.run("reg", "delete", RUN_KEY, "/v", "Kelvarin", "/f")
        wine.run("msiexec", "/x", msi_name, "/qn", cwd=msi_folder, timeout=300)
        wine.stop_server()
        display.close()
        tv.stop()


if __name__ == "__main__":
    run_scenario(scenario, ("msi", "exe", "driver", "tvsim", "wixl", "wxs", "icon", "prefix", "work"), __doc__)
