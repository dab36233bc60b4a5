#!/usr/bin/python3
"""Start-up benchmark, run by hand: orvane.exe against lean.exe (tests/e2e/lean/lean_win32.cpp, a lean
plain-Win32 program with the same 24 units in the same places, one font, a tray icon and the tick),
started in turns in the one warm prefix of the end-to-end tests, as a new user would start them.

  ORVANE_EXE=... ORVANE_BUILD_WIN=... ORVANE_SRC=... tests/e2e/bench_startup.py [ROUNDS]

Each start is timed from just before the wine process is spawned to
- shown: the test driver, polling every millisecond, sees a visible top-level window of its title;
- painted: then neither that window nor any window inside it has an update region left, and its
  thread has answered a WM_NULL sent after that, so the paint handler that took the last region has
  returned (the driver's wait_painted).
Each program is closed with WM_CLOSE before the next start. One start each warms the caches first;
the medians of ROUNDS (at least 9) rounds and their ratios are printed against the target (at most
1.05 x the lean program, first paint included).
"""

import statistics
import sys

import benchlib


def main():
    rounds = max(9, int(sys.argv[1]) if len(sys.argv) > 1 else 9)
    env = benchlib.setup()
    for _, path, title in benchlib.PROGRAMS:   # warm-up
        benchlib.close(env, *benchlib.start(env, path, title)[:2])
    shown = {name: [] for name, _, _ in benchlib.PROGRAMS}
    painted = {name: [] for name, _, _ in benchlib.PROGRAMS}
    for _ in range(rounds):
        for name, path, title in benchlib.PROGRAMS:
            proc, hwnd, s, p = benchlib.start(env, path, title)
            benchlib.close(env, proc, hwnd)
            shown[name].append(s * 1000)
            painted[name].append(p * 1000)
    for name in shown:
        benchlib.describe(f"{name} shown", shown[name])
        benchlib.describe(f"{name} first paint done", painted[name])
    median = statistics.median
    benchlib.ratio("shown, orvane/lean", median(shown["orvane.exe"]), median(shown["lean.exe"]), 1.05)
    benchlib.ratio("first paint done, orvane/lean", median(painted["orvane.exe"]), median(painted["lean.exe"]),
                   1.05)


if __name__ == "__main__":
    main()
