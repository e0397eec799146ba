#!/usr/bin/env python3
"""Runs the Win32 host's GoogleTest cases under Wine and reads their XML report."""

import os
import shutil
import xml.etree.ElementTree as ElementTree

import wine_session
from desktop import check, run_scenario


def scenario(args):
    os.makedirs(args.work, exist_ok=True)
    # The tests look at the folder the program runs from, so they run from a folder of their own.
    exe = os.path.join(args.work, os.path.basename(args.exe))
    shutil.copy(args.exe, exe)
    report = os.path.join(args.work, "report.xml")
    if os.path.exists(report):
        os.remove(report)

    display = wine_session.Display()
    wine = wine_session.WinePrefix(args.prefix, display)
    try:
        _, out = wine.run(exe, "--gtest_output=xml:" + os.path.basename(report), timeout=300, cwd=args.work)
    finally:
        wine.stop_server()
        display.close()
    print(out, flush=True)
    check(os.path.exists(report), "the tests wrote their report")
    totals = ElementTree.parse(report).getroot().attrib
    tests, failures, errors = (int(totals.get(k, "0")) for k in ("tests", "failures", "errors"))
    check(tests > 0 and failures == 0 and errors == 0, f"{tests} tests, {failures} failures, {errors} errors")


if __name__ == "__main__":
    run_scenario(scenario, ("exe", "prefix", "work"), __doc__)
