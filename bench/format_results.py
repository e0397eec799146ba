#!/usr/bin/env python3
"""Turns the benchmark's JSON output and the idle line into the tables of bench/RESULTS.md.

usage: format_results.py RESULTS.json "IDLE LINE" ["LOAD AVERAGE BEFORE"]
"""
import json
import os
import sys

# Per-exchange cost at 10,000 exchanges may exceed the cost at 100 by this much and still be flat: the
# margin for a shared machine's noise. Growth from a leak or a scan over past exchanges would be far more.
FLAT_TOLERANCE = 1.5
# The one-shot against the same job in plain C: its whole wall time and CPU time, and its peak memory.
ONE_SHOT_TIME_RATIO = 1.3
ONE_SHOT_MEMORY_RATIO = 2


def outcome(results, name):
    """The entry of one benchmark, or the reason it was skipped."""
    for entry in results["benchmarks"]:
        if entry["name"].startswith(name):
            return entry.get("error_message", "failed") if entry.get("error_occurred") else entry
    return "no result"


def counters(results, name):
    for entry in results["benchmarks"]:
        if entry["name"].startswith(name):
            if entry.get("error_occurred"):
                raise SystemExit(f"{name}: {entry.get('error_message')}")
            return entry
    raise SystemExit(f"{name}: no result")


def repeated(results, name):
    """The median of each time and the largest of each growth over the repetitions of one run."""
    runs = [e for e in results["benchmarks"] if e["name"].startswith(name) and e.get("run_type") == "iteration"]
    for run in runs:
        if run.get("error_occurred"):
            raise SystemExit(f"{name}: {run.get('error_message')}")
    medians = [e for e in results["benchmarks"] if e["name"].startswith(name) and e.get("aggregate_name") == "median"]
    if not runs or not medians:
        raise SystemExit(f"{name}: no result")
    summary = dict(medians[0])
    for key in ("rss_growth_kib", "fd_growth"):
        summary[key] = max(run[key] for run in runs)
    return summary


def verdict(ok):
    return "yes" if ok else "**no**"


def print_table(header, rows):
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for row in rows:
        print("| " + " | ".join(row) + " |")


# What each program does for a tray figure: (counter, figure, unit, format). A ratio is kelvarin / the minimal one.
TRAY_FIGURES = (
    ("start_ms", "start to its icon drawn in the tray", "ms", "{:.1f}"),
    ("left_ms", "left press on the icon to the menu drawn", "ms", "{:.2f}"),
    ("right_ms", "right click on the icon to the menu drawn", "ms", "{:.2f}"),
    ("choice_ms", "Channel Up chosen (its key) to the command's bytes at the TV", "ms", "{:.2f}"),
    ("step_ms", "Volume Up chosen in a left-press menu to the menu drawn again (two commands, the 50 ms pause)",
     "ms", "{:.1f}"),
    ("settings_ms", "\"Settings...\" chosen to the settings window mapped", "ms", "{:.2f}"),
    ("rss_start_mib", "resident memory after the start", "MiB", "{:.2f}"),
    ("rss_after_commands_mib", "resident memory after {commands} commands chosen from the menu", "MiB", "{:.2f}"),
)
TRAY_RATIO = 1.1


def print_tray_table(tray):
    if isinstance(tray, str):
        print(f"`kelvarin` in the XEmbed tray against the same job in plain Qt (`kelvarin-minimal-tray`): skipped: {tray}")
        return
    rounds, commands, seconds = int(tray["rounds"]), int(tray["commands"]), int(tray["idle_seconds"])
    print(f"`kelvarin` in the XEmbed tray (Xvfb + icewm) against the same job in plain Qt (`kelvarin-minimal-tray`), "
          f"side by side, interleaved (medians of {rounds} rounds; the memory after the commands and the idling "
          f"measured once each):")
    print()
    rows = []
    for key, what, unit, fmt in TRAY_FIGURES:
        ours, theirs = tray["kelvarin_" + key], tray["minimal_" + key]
        ratio = ours / theirs
        rows.append((what.format(commands=f"{commands:,}"), f"{fmt.format(ours)} {unit}", f"{fmt.format(theirs)} {unit}",
                     f"{ratio:.2f}x", f"<= {TRAY_RATIO}x", verdict(ratio <= TRAY_RATIO)))
    for key, what in (("idle_cpu_ms", f"idle in the tray for {seconds} s: CPU time (ms)"),
                      ("idle_wakeups", f"idle in the tray for {seconds} s: wake-ups (context switches), all threads")):
        ours, theirs = tray["kelvarin_" + key], tray["minimal_" + key]
        rows.append((what, f"{ours:.0f}", f"{theirs:.0f}", "-", "0", verdict(ours == 0)))
    print_table(("figure", "kelvarin", "minimal Qt tray", "ratio", "goal", "met"), rows)


def print_pending_connect_table(pending):
    title = "`kelvarin` in the XEmbed tray with a TV that does not answer its connect"
    if isinstance(pending, str):
        print(f"{title}: skipped: {pending}")
        return
    print(f"{title} (a network namespace of its own; medians of {int(pending['rounds'])} presses each):")
    print()
    idle, waiting = pending["idle_left_ms"], pending["pending_left_ms"]
    ratio = waiting / idle
    print_table(("figure", "while a connect is pending", "at rest", "ratio", "goal", "met"),
                [("left press on the icon to the menu drawn", f"{waiting:.2f} ms", f"{idle:.2f} ms", f"{ratio:.2f}x",
                  f"<= {TRAY_RATIO}x", verdict(ratio <= TRAY_RATIO))])


def parse_idle(line):
    if "skipped" in line:
        return None, line.split(" ", 1)[1]
    fields = dict(word.split("=", 1) for word in line.split()[1:])
    return fields, None


def main():
    with open(sys.argv[1]) as f:
        results = json.load(f)
    idle, idle_skipped = parse_idle(sys.argv[2])
    rows = []
    rounds = 0

    one = counters(results, "exchange/console_host")
    rows.append(("one exchange (console host): wall time", f"{one['wall_ms']:.3f} ms", "< 2 ms",
                 verdict(one["wall_ms"] < 2)))
    rows.append(("one exchange: CPU time of the program's thread (user + system)",
                 f"{one['cpu_ms']:.3f} ms", "< 1 ms", verdict(one["cpu_ms"] < 1)))

    vol = counters(results, "volume_up/scripted_host")
    rows.append(("Volume Up, two exchanges, end to end (scripted host): wall time",
                 f"{vol['wall_ms']:.3f} ms", "< 4 ms (2 x one exchange)", verdict(vol["wall_ms"] < 4)))
    rows.append(("Volume Up: CPU time of the program's thread", f"{vol['cpu_ms']:.3f} ms",
                 "< 2 ms (2 x one exchange)", verdict(vol["cpu_ms"] < 2)))

    key = counters(results, "remote/key_to_wire")
    rows.append(("the remote window: a key press (the Up arrow) to its frame on the wire (scripted host)",
                 f"{key['key_to_wire_ms']:.3f} ms", "-", "-"))
    for answer, tv in ((0, "a TV that answers at once"), (100, "a TV that answers after 100 ms")):
        held = counters(results, f"remote/held_volume_up/tv_answers_after_ms:{answer}/")
        rows.append((f"holding Volume Up in the remote window (repeated every 33 ms), {tv}: steps a second; "
                     "steps after it is let go", f"{held['steps_per_s']:.1f}; {held['steps_after_release']:.0f}",
                     "-", "-"))

    none = counters(results, "login/none/scripted_host")
    stored = counters(results, "login/stored/scripted_host")
    added = stored["wall_ms"] - none["wall_ms"]
    rows.append(("one exchange with the TV's login (scripted host): wall time the login adds",
                 f"{added:.3f} ms (with {stored['wall_ms']:.3f}, without {none['wall_ms']:.3f} ms)", "-", "-"))
    rows.append(("one exchange with the TV's login: CPU time of the program's thread",
                 f"{stored['cpu_ms']:.3f} ms (without: {none['cpu_ms']:.3f} ms)", "-", "-"))
    load = counters(results, "login/file_store_load_none")
    rows.append(("asking the login file before a command, none stored",
                 f"{load['real_time']:.2f} {load['time_unit']}", "-", "-"))

    shots = [("one_shot/side_by_side/", "without a display"),
             ("one_shot/side_by_side_on_desktop/", "on a desktop (Xvfb + icewm)")]
    against_c = []
    for name, how in shots:
        shot = outcome(results, name)
        title = f"`kelvarin /CMD=POWR0` as a process, {how}"
        if isinstance(shot, str):
            rows.append((title, f"skipped: {shot}", "< 15 ms, < 8 MiB", "-"))
            against_c.append((how, f"skipped: {shot}", "-", "-", "-", "-", "-"))
            continue
        rounds = int(shot["rounds"])
        rows.append((f"{title}: wall time (median of {rounds})", f"{shot['kelvarin_wall_ms']:.2f} ms",
                     "< 15 ms", verdict(shot["kelvarin_wall_ms"] < 15)))
        rows.append((f"{title}: peak RSS (median; largest)",
                     f"{shot['kelvarin_peak_rss_mib']:.2f}; {shot['kelvarin_max_peak_rss_mib']:.2f} MiB "
                     f"(floor of the measuring: {shot['floor_rss_mib']:.2f} MiB)",
                     "< 8 MiB", verdict(shot["kelvarin_max_peak_rss_mib"] < 8)))
        rows.append((f"{title}: CPU time (user + system, median)", f"{shot['kelvarin_cpu_ms']:.2f} ms", "-", "-"))
        for key, what, unit, limit in (("wall_ms", "wall time", "ms", ONE_SHOT_TIME_RATIO),
                                       ("cpu_ms", "CPU time (user + system)", "ms", ONE_SHOT_TIME_RATIO),
                                       ("peak_rss_mib", "peak RSS", "MiB", ONE_SHOT_MEMORY_RATIO)):
            ours, theirs = shot["kelvarin_" + key], shot["c_" + key]
            ratio = ours / theirs
            tv = f"{shot['tv_reply_ms']:.2f} ms" if key == "wall_ms" else "-"
            against_c.append((f"{how}: {what}", f"{ours:.2f} {unit}", f"{theirs:.2f} {unit}", tv, f"{ratio:.2f}x",
                              f"<= {limit}x", verdict(ratio <= limit)))

    if idle is None:
        rows.append(("idle in the tray under Xvfb (Qt host)", idle_skipped, "0 CPU, 0 wake-ups", "-"))
    else:
        secs = idle["seconds"]
        rows.append((f"idle in the tray under Xvfb for {secs} s (Qt host): CPU time", f"{idle['cpu_ms']} ms",
                     "0", verdict(idle["cpu_ms"] == "0")))
        rows.append((f"idle for {secs} s: wake-ups (context switches), all {idle['threads']} threads",
                     idle["wakeups"], "0", verdict(idle["wakeups"] == "0")))
        rows.append((f"idle for {secs} s: wake-ups of the main thread", idle["main_thread_wakeups"], "0",
                     verdict(idle["main_thread_wakeups"] == "0")))

    counts = [1, 100, 1000, 10000]
    growth = {n: repeated(results, f"growth/reply_ready_host/{n}/") for n in counts}

    def series(key, fmt):
        return " / ".join(fmt.format(growth[n][key]) for n in counts)

    def flat(key):
        return growth[10000][key] <= FLAT_TOLERANCE * growth[100][key]

    label = "1 / 100 / 1,000 / 10,000 exchanges in a row (reply-ready host; median of 3, largest growth)"
    rows.append((f"{label}: wall time per exchange", series("ms_per_exchange", "{:.3f}") + " ms",
                 f"flat (10,000 <= {FLAT_TOLERANCE} x 100)", verdict(flat("ms_per_exchange"))))
    rows.append((f"{label}: CPU time per exchange", series("cpu_ms_per_exchange", "{:.3f}") + " ms",
                 f"flat (10,000 <= {FLAT_TOLERANCE} x 100)", verdict(flat("cpu_ms_per_exchange"))))
    rows.append((f"{label}: growth of resident memory", series("rss_growth_kib", "{:.0f}") + " KiB", "0",
                 verdict(all(growth[n]["rss_growth_kib"] <= 0 for n in counts))))
    rows.append((f"{label}: growth of open descriptors", series("fd_growth", "{:.0f}"), "0",
                 verdict(all(growth[n]["fd_growth"] == 0 for n in counts))))

    context = results.get("context", {})
    load = " / ".join(f"{x:.1f}" for x in os.getloadavg())
    before = " / ".join(sys.argv[3].split()[:3]) if len(sys.argv) > 3 else "?"
    print(f"Machine: nproc {len(os.sched_getaffinity(0))} ({os.cpu_count()} cores), "
          f"{context.get('mhz_per_cpu', '?')} MHz; run {context.get('date', '?')}; load average before {before}, "
          f"afterwards {load}")
    print()
    print_table(("figure", "measured", "goal", "met"), rows)
    print()
    print(f"`kelvarin /CMD=POWR0` against the same job in plain C (`one-shot-in-c`), side by side, interleaved "
          f"(medians of {rounds} rounds each):")
    print()
    print_table(("figure", "kelvarin", "plain C", "the TV's own reply", "ratio", "goal", "met"), against_c)
    print()
    print_tray_table(outcome(results, "tray/side_by_side_xembed"))
    print()
    print_pending_connect_table(outcome(results, "tray/menu_while_connect_pending"))

if __name__ == "__main__":
    main()
