#!/usr/bin/python3
"""Start-up benchmark, run by hand: the time from starting a program under wine to its main window
being visible, for orvane.exe and, side by side in the same run, for bare.exe (a bare Win32 program
that only shows an empty 280 x 366 window). Prints the medians and their ratio (target: at most 1.3).

  ORVANE_EXE=... ORVANE_BUILD_WIN=... ORVANE_SRC=... tests/e2e/bench_startup.py [RUNS]

Each start is timed from just before the wine process is spawned until the long-running test driver,
polling every 2 ms, sees a visible top-level window with the program's title. The programs take
turns, so both see the same state of the machine; each is closed with WM_CLOSE before the next start.
"""

import os
import shutil
import statistics
import subprocess
import sys
import time

import harness


def start_once(env, path_win, title):
    started = time.monotonic()
    proc = subprocess.Popen(["wine", path_win], env=env.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    env.procs.append(proc)
    found = env.driver("wait", title, 30000, timeout=40)
    elapsed = time.monotonic() - started
    if not found["found"]:
        raise SystemExit(f"{title}: no window within 30 s")
    env.driver("close", found["hwnd"])
    try:
        proc.wait(15)
    except subprocess.TimeoutExpired:
        env.stop_process(proc)
    return elapsed


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 7
    env = harness.environment()
    env.reset()
    folder = env.program_dir()
    shutil.copy(env.exe, os.path.join(folder, "orvane.exe"))
    shutil.copy(env.tools["bare.exe"], os.path.join(folder, "bare.exe"))
    programs = [("orvane.exe", harness.PROGRAM_PATH_WIN, harness.MAIN_TITLE),
                ("bare.exe", harness.PROGRAM_DIR_WIN + "\\bare.exe", "bare")]
    for _, path, title in programs:   # one start each to warm the caches
        start_once(env, path, title)
    times = {name: [] for name, _, _ in programs}
    for _ in range(runs):
        for name, path, title in programs:
            times[name].append(start_once(env, path, title))
    for name, values in times.items():
        print(f"{name:11} median {statistics.median(values) * 1000:7.1f} ms   runs: "
              + " ".join(f"{v * 1000:.0f}" for v in values))
    ratio = statistics.median(times["orvane.exe"]) / statistics.median(times["bare.exe"])
    print(f"ratio of medians orvane/bare: {ratio:.2f} (target at most 1.3)")


if __name__ == "__main__":
    main()
