#!/usr/bin/python3
"""Idle benchmark, run by hand: the CPU time and memory of orvane.exe against lean.exe (the lean
plain-Win32 program with the same content, tests/e2e/lean/lean_win32.cpp) while nothing happens but the
one-second tick, which writes the time into an edit box and redraws the 80 x 80 clock.

  ORVANE_EXE=... ORVANE_BUILD_WIN=... ORVANE_SRC=... tests/e2e/bench_idle.py [ROUNDS [SECONDS]]

The programs take turns, one at a time in the one warm prefix: each round starts one, lets SETTLE
seconds pass (start-up, and orvane.exe's version page request two seconds after start), then measures
SECONDS (default 20; ROUNDS at least 9, so over three minutes of ticks each): the CPU time of all
threads of its wine process (the sum of /proc/PID/task/*/schedstat, in nanoseconds), the wine server's
CPU time over the same stretch (it does part of the work of every window message), and at its end the
memory of the process (/proc/PID/status RssAnon and VmRSS, smaps_rollup private bytes). Prints the
medians, CPU per tick, and the ratios (target for idle CPU: at most 1.05 x the lean program).
"""

import statistics
import sys
import time

import benchlib

SETTLE = 5   # seconds
measured = set()   # the command lines of the measured processes


def measure(env, path, title, seconds):
    proc, hwnd, _, _ = benchlib.start(env, path, title)
    try:
        server = benchlib.wineserver_pid(env.prefix)
        time.sleep(SETTLE)
        before = benchlib.thread_cpu_ns(proc.pid), benchlib.thread_cpu_ns(server) if server else {}
        started = time.monotonic()
        time.sleep(seconds)
        after = benchlib.thread_cpu_ns(proc.pid), benchlib.thread_cpu_ns(server) if server else {}
        elapsed = time.monotonic() - started
        memory = benchlib.process_memory_kb(proc.pid)
        with open(f"/proc/{proc.pid}/cmdline", "rb") as f:
            measured.add(f.read().replace(b"\0", b" ").decode(errors="replace").strip())
    finally:
        benchlib.close(env, proc, hwnd)
    return (benchlib.cpu_used_ns(before[0], after[0]) / 1e6 / elapsed,
            benchlib.cpu_used_ns(before[1], after[1]) / 1e6 / elapsed, memory)


def main():
    rounds = max(9, int(sys.argv[1]) if len(sys.argv) > 1 else 9)
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20
    env = benchlib.setup()
    names = [name for name, _, _ in benchlib.PROGRAMS]
    cpu = {n: [] for n in names}
    server = {n: [] for n in names}
    memory = {n: {"RssAnon": [], "VmRSS": [], "Private": []} for n in names}
    for _ in range(rounds):
        for name, path, title in benchlib.PROGRAMS:
            c, s, m = measure(env, path, title, seconds)
            cpu[name].append(c)
            server[name].append(s)
            for key, value in m.items():
                memory[name][key].append(value)
    print("measured processes:", "; ".join(sorted(measured)))
    print(f"CPU per second of idle ({rounds} rounds of {seconds:.0f} s each; one tick a second, so the same "
          f"figure is the CPU per tick):")
    for name in names:
        benchlib.describe(f"{name} process", cpu[name])
        benchlib.describe(f"{name} wine server", server[name])
    median = statistics.median
    benchlib.ratio("idle CPU, orvane/lean", median(cpu["orvane.exe"]), median(cpu["lean.exe"]), 1.05)
    benchlib.ratio("with the wine server, orvane/lean", median(cpu["orvane.exe"]) + median(server["orvane.exe"]),
                   median(cpu["lean.exe"]) + median(server["lean.exe"]), 1.05)
    print("memory after the idle stretch:")
    for name in names:
        for key in ("RssAnon", "Private", "VmRSS"):
            benchlib.describe(f"{name} {key}", memory[name][key], "KB")
    for key in ("RssAnon", "Private", "VmRSS"):
        r = median(memory["orvane.exe"][key]) / median(memory["lean.exe"][key])
        print(f"{key + ', orvane/lean':34} {r:6.2f} x")


if __name__ == "__main__":
    main()
