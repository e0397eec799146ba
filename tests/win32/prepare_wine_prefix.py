#!/usr/bin/env python3
"""Makes a fresh Wine prefix for the Win32 tests (ctest fixture): wineboot, then a virtual desktop
with a taskbar. Usage: prepare_wine_prefix.py PREFIX"""

import sys

import wine_session


def main():
    wine_session.require_tools()
    display = wine_session.Display()
    try:
        seconds = wine_session.WinePrefix(sys.argv[1], display).create()
    finally:
        display.close()
    print(f"Wine prefix {sys.argv[1]} made in {seconds:.1f} s", flush=True)


if __name__ == "__main__":
    main()
