"""What the benchmarks (bench_*.py, run by hand) share: the lean yardsticks placed beside orvane.exe in
the one warm prefix of tests/e2e/harness.py, starting a program there, reading a wine process's CPU
time and memory from /proc, and printing medians with their ratio against a target."""

import json
import os
import shutil
import statistics
import subprocess
import time

import harness

LEAN_TITLE = "lean"
LEAN_PATH_WIN = harness.PROGRAM_DIR_WIN + "\\lean.exe"
HEAD_PATH_WIN = harness.TOOLS_DIR_WIN + "\\head.exe"


def setup():
    """The shared environment with orvane.exe and lean.exe side by side in the program folder, as a new
    user would have them: no fwq.ini, no options in the registry."""
    env = harness.environment()
    env.reset()
    folder = env.program_dir()
    shutil.copy(env.exe, os.path.join(folder, "orvane.exe"))
    shutil.copy(env.tools["lean.exe"], os.path.join(folder, "lean.exe"))
    return env


PROGRAMS = (("orvane.exe", harness.PROGRAM_PATH_WIN, harness.MAIN_TITLE),
            ("lean.exe", LEAN_PATH_WIN, LEAN_TITLE))


def spawn(env, path_win):
    proc = subprocess.Popen(["wine", path_win], env=env.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    env.procs.append(proc)
    return proc


def start(env, path_win, title):
    """Starts a program and waits for its first paint (the driver's wait_painted); returns the process,
    its window and the seconds from the spawn to the window shown and to its first paint done."""
    started = time.monotonic()
    proc = spawn(env, path_win)
    r = env.driver("wait_painted", title, 30000, timeout=40)
    total = time.monotonic() - started
    if not r["found"] or not r["painted"]:
        env.stop_process(proc)
        raise SystemExit(f"{title}: no painted window within 30 s ({r})")
    # The driver's own clock splits the total: the reply's way back is in both figures alike.
    shown = total - (float(r["painted_ms"]) - float(r["visible_ms"])) / 1000
    return proc, r["hwnd"], shown, total


def close(env, proc, hwnd):
    env.driver("close", hwnd)
    try:
        proc.wait(15)
    except subprocess.TimeoutExpired:
        env.stop_process(proc)


def head(env, *args):
    """Runs head.exe (the lean WinHTTP client) and returns its JSON line."""
    out = subprocess.run(["wine", HEAD_PATH_WIN, *map(str, args)], env=env.env, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, check=True, timeout=120)
    return json.loads(out.stdout.decode().strip().splitlines()[-1])


def thread_cpu_ns(pid):
    """The CPU time of each live thread of a process so far, in nanoseconds, by thread id: each
    thread's schedstat run time (nanosecond resolution; /proc/PID/stat counts clock ticks of 10 ms)."""
    times = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                times[tid] = int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass   # a thread that ended meanwhile
    return times


def cpu_used_ns(before, after):
    """The CPU time spent between two thread_cpu_ns readings: each thread's growth, a thread that
    started in between counted whole. A thread that ended in between loses only what it ran after the
    first reading, so the figure never goes below what the remaining threads spent."""
    return sum(ns - before.get(tid, 0) for tid, ns in after.items())


def process_memory_kb(pid):
    """RssAnon and VmRSS of /proc/PID/status, and the private bytes of smaps_rollup, in KB."""
    fields = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            name, _, value = line.partition(":")
            if name in ("RssAnon", "VmRSS"):
                fields[name] = int(value.split()[0])
    private = 0
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            name, _, value = line.partition(":")
            if name in ("Private_Clean", "Private_Dirty"):
                private += int(value.split()[0])
    fields["Private"] = private
    return fields


def wineserver_pid(prefix):
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                cmd = f.read()
            with open(f"/proc/{pid}/environ", "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        if b"wineserver" in cmd and f"WINEPREFIX={prefix}".encode() in environ:
            return int(pid)
    return None


def describe(name, values, unit="ms"):
    print(f"{name:34} median {statistics.median(values):9.2f} {unit}   (min {min(values):.2f}, "
          f"max {max(values):.2f}, n {len(values)})")


def ratio(name, value, reference, target):
    r = value / reference if reference else float("inf")
    verdict = "meets" if r <= target else "misses"
    print(f"{name:34} {r:6.2f} x   (target at most {target} x: {verdict})")
    return r
