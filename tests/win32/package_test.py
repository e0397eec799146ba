#!/usr/bin/env python3
"""The package as it is handed out: a zip holding kelvarin.exe alone, a Windows GUI program that
needs no DLL beyond Windows' own, with its version record 1.0.0.0 and its icon. The last two are
read under Wine, when a prefix is given (Wine here runs 64-bit programs only)."""

import os
import re
import subprocess
import zipfile

import wine_session
from desktop import check, run_scenario

# Part of every Windows installation: nothing to ship with the program.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "shell32.dll", "comctl32.dll", "ole32.dll",
               "ws2_32.dll", "msvcrt.dll", "advapi32.dll",
               # finding TVs: the HTTP client, the interface list, the path helpers
               "winhttp.dll", "iphlpapi.dll", "shlwapi.dll",
               # following the PC: the session's lock and unlock, and whether it sleeps in Modern Standby
               "wtsapi32.dll", "powrprof.dll"}


def scenario(args):
    with zipfile.ZipFile(args.zip) as package:
        names = package.namelist()
        check(names == ["kelvarin.exe"], f"the zip holds kelvarin.exe alone ({names})")
        packed = package.read("kelvarin.exe")
    with open(args.exe, "rb") as f:
        check(packed == f.read(), "the zip holds the program as built")

    headers = subprocess.run([args.objdump, "-p", args.exe], capture_output=True, text=True, check=True).stdout
    dlls = {name.lower() for name in re.findall(r"DLL Name: (\S+)", headers)}
    check(dlls and dlls <= SYSTEM_DLLS, f"it needs only Windows' own DLLs ({sorted(dlls)})")
    check(re.search(r"Subsystem\s+00000002", headers) is not None, "it is a Windows GUI program")

    if args.prefix is None:
        return
    os.makedirs(args.work, exist_ok=True)
    unpacked = os.path.join(args.work, "kelvarin.exe")
    with open(unpacked, "wb") as f:
        f.write(packed)
    display = wine_session.Display()
    wine = wine_session.WinePrefix(args.prefix, display)
    try:
        code, out = wine.run(args.driver, "resources", unpacked, timeout=120)
    finally:
        wine.stop_server()
        display.close()
    check(code == 0 and "version 1.0.0.0 icons 1" in out,
          f"its version record reads 1.0.0.0 and it holds its icon ({out.strip()})")


if __name__ == "__main__":
    run_scenario(scenario, ("zip", "exe", "objdump", "driver?", "prefix?", "work?"), __doc__)
