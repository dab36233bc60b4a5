#!/usr/bin/python3
"""Idle CPU benchmark, run by hand: the CPU time that the running program uses under wine over a
minute in which nothing happens but its one-second tick (clock face redraw included).

  ORVANE_EXE=... ORVANE_BUILD_WIN=... ORVANE_SRC=... tests/e2e/bench_idle.py [SECONDS]

Reads utime + stime of the program's wine process from /proc/PID/stat before and after, and the same
for the wine server, which does part of the work of every window message; the wine server's time over
an equal stretch after the program has ended (the desktop alone) is printed as its baseline.
"""

import os
import sys
import time

import harness


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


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


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 60
    env = harness.environment()
    env.reset()
    program = env.start()
    server = wineserver_pid(env.prefix)
    try:
        with open(f"/proc/{program.proc.pid}/cmdline", "rb") as f:
            print("measured process:", f.read().replace(b"\0", b" ").decode(errors="replace"))
        time.sleep(5)   # past the start-up and the update check two seconds after start
        before = cpu_seconds(program.proc.pid), cpu_seconds(server) if server else 0.0
        time.sleep(seconds)
        after = cpu_seconds(program.proc.pid), cpu_seconds(server) if server else 0.0
        used, served = after[0] - before[0], after[1] - before[1]
        program.stop()
        time.sleep(2)
        baseline = cpu_seconds(server) if server else 0.0
        time.sleep(seconds)
        baseline = (cpu_seconds(server) if server else 0.0) - baseline
        print(f"program CPU over {seconds:.0f} s: {used * 1000:.0f} ms "
              f"({used / seconds * 100:.3f} % of one core); "
              f"wine server: {served * 1000:.0f} ms (without the program: {baseline * 1000:.0f} ms)")
    finally:
        program.stop()


if __name__ == "__main__":
    main()
