#!/usr/bin/env python3
"""scripts/demo installs only what building and running the program and the simulated TV need.

Without uninstalling anything on this machine, two checks stand in for a fresh one:
- the demo's set of packages, with everything apt says it depends on, holds none of the tests' tools;
- the demo's preset configures with only that: a PATH of the programs those packages hold, GoogleTest and
  Google Benchmark hidden from CMake, and every file CMake then found owned by one of those packages."""

import argparse
import os
import subprocess
import sys
import tempfile

# What the tests alone pull in, hundreds of MB that the demo never uses.
TEST_ONLY = ("wine", "wine64", "g++-mingw-w64-x86-64", "g++-mingw-w64-i686", "wixl", "sway", "waybar",
             "mako-notifier", "grim", "wtype", "xwayland", "lintian", "xvfb", "icewm", "xdotool", "imagemagick",
             "gnome-keyring", "clang", "libgtest-dev", "libgmock-dev", "libbenchmark-dev", "desktop-file-utils",
             "gnome-shell", "plasma-workspace", "kwin-x11", "minidlna")
DPKG_INFO = "/var/lib/dpkg/info"
# Not needed, only looked at: where an install would go, and GLU, which Qt's Gui has FindOpenGL look for
# beside GL, which it needs.
NOT_NEEDED = ("CMAKE_INSTALL_PREFIX", "_GNUInstallDirs_LAST_CMAKE_INSTALL_PREFIX", "OPENGL_glu_LIBRARY")

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def package_set(source, name):
    out = subprocess.run(["bash", os.path.join(source, "scripts", "install-deps"), "--list", name],
                         capture_output=True, text=True, timeout=60)
    packages = out.stdout.split()
    check(out.returncode == 0 and packages != [], f"install-deps --list {name} names its packages ({out.stderr.strip()})")
    return packages


def with_dependencies(packages):
    """The packages, all they depend on (every alternative included: more than apt would install) and the
    essential ones that every Debian system has."""
    out = subprocess.run(["apt-cache", "depends", "--recurse", "--no-recommends", "--no-suggests", "--no-conflicts",
                          "--no-breaks", "--no-replaces", "--no-enhances", *packages],
                         capture_output=True, text=True, timeout=120, check=True)
    found = {line.strip("<>") for line in out.stdout.splitlines() if line and not line.startswith(" ")}
    out = subprocess.run(["dpkg-query", "-W", "-f=${Package} ${Essential}\\n"], capture_output=True, text=True,
                         timeout=60, check=True)
    return found | {line.split()[0] for line in out.stdout.splitlines() if line.endswith(" yes")}


def owners():
    """Every installed path, and where its symbolic links lead, to the packages that hold it."""
    owned = {}
    for entry in os.listdir(DPKG_INFO):
        if not entry.endswith(".list"):
            continue
        package = entry[: -len(".list")].split(":")[0]
        with open(os.path.join(DPKG_INFO, entry), errors="surrogateescape") as f:
            for line in f:
                path = line.rstrip("\n")
                for p in {path, os.path.realpath(path)}:
                    owned.setdefault(p, set()).add(package)
    return owned


def owned_by(path, owned, allowed):
    return any(owned.get(p, set()) & allowed for p in (path, os.path.realpath(path)))


def program_folder(folder, owned, allowed):
    """A folder of links to the programs on PATH that the allowed packages hold."""
    os.makedirs(folder)
    for bin_dir in ("/usr/local/bin", "/usr/bin", "/bin"):
        if not os.path.isdir(bin_dir):
            continue
        for name in os.listdir(bin_dir):
            program = os.path.join(bin_dir, name)
            link = os.path.join(folder, name)
            if not os.path.lexists(link) and os.path.isfile(program) and owned_by(program, owned, allowed):
                os.symlink(os.path.realpath(program), link)


def found_paths(cache):
    """The absolute paths of existing files and folders that a configure step wrote into its cache."""
    paths = set()
    with open(cache, errors="surrogateescape") as f:
        for line in f:
            if line.startswith(("#", "//")) or "=" not in line or ":" not in line.split("=", 1)[0]:
                continue
            if line.split(":", 1)[0] in NOT_NEEDED:
                continue
            for value in line.rstrip("\n").split("=", 1)[1].split(";"):
                if value.startswith("/") and os.path.exists(value):
                    paths.add(value)
    return paths


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source", required=True)
    parser.add_argument("--cmake", required=True)
    args = parser.parse_args()
    source = os.path.abspath(args.source)

    demo = package_set(source, "build")
    tests = package_set(source, "test")
    if failures:
        sys.exit(1)
    check(not set(demo) & set(tests),
          f"the demo's packages and the tests' are apart ({sorted(set(demo) & set(tests))})")
    check(not set(demo) & set(TEST_ONLY), f"the demo names none of the tests' tools ({sorted(set(demo) & set(TEST_ONLY))})")
    allowed = with_dependencies(demo)
    pulled = sorted(allowed & set(TEST_ONLY))
    check(pulled == [], f"and none comes in as a dependency of its packages ({pulled})")

    owned = owners()
    with tempfile.TemporaryDirectory(prefix="kelvarin-demo-deps.") as work:
        path = os.path.join(work, "bin")
        program_folder(path, owned, allowed)
        build = os.path.join(work, "build")
        env = {"PATH": path, "HOME": work, "LANG": "C.UTF-8"}
        out = subprocess.run([os.path.realpath(args.cmake), "--preset", "demo", "-B", build,
                              "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"],
                             cwd=source, env=env, capture_output=True, text=True, timeout=300)
        check(out.returncode == 0, "the demo's preset configures with the demo's packages alone"
              + ("" if out.returncode == 0 else f":\n{out.stdout[-3000:]}{out.stderr[-3000:]}"))
        if out.returncode == 0:
            foreign = sorted(p for p in found_paths(os.path.join(build, "CMakeCache.txt"))
                             if not p.startswith((source + "/", work + "/")) and p != source
                             and not owned_by(p, owned, allowed))
            check(foreign == [], f"everything it found belongs to those packages ({foreign})")
            with open(os.path.join(build, "build.ninja"), errors="surrogateescape") as f:
                targets = f.read()
            check("build bin/kelvarin:" in targets and "build bin/kelvarin-tvsim:" in targets
                  and "app_tests" not in targets,
                  "it builds kelvarin and kelvarin-tvsim, and no tests")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
