#!/usr/bin/env python3
"""Runs the Win32 host's GoogleTest cases under Wine and reads their XML report.
Usage: host_units_test.py --exe WIN32_HOST_TESTS_EXE --prefix PREFIX --work FOLDER"""

import argparse
import os
import shutil
import sys
import xml.etree.ElementTree as ElementTree

import wine_session


def main():
    parser = argparse.ArgumentParser()
    for name in ("exe", "prefix", "work"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    wine_session.require_tools()
    if not os.path.isdir(args.prefix):
        wine_session.skip(f"no Wine prefix at {args.prefix}")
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
        _, out = wine.run(exe, "--gtest_output=xml:" + report, timeout=300, cwd=args.work)
    finally:
        wine.stop_server()
        display.close()
    print(out, flush=True)
    if not os.path.exists(report):
        print("FAILED: the tests wrote no report", flush=True)
        return 1
    totals = ElementTree.parse(report).getroot().attrib
    tests, failures, errors = (int(totals.get(k, "0")) for k in ("tests", "failures", "errors"))
    print(f"{tests} tests, {failures} failures, {errors} errors", flush=True)
    return 0 if tests > 0 and failures == 0 and errors == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
