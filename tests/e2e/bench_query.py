#!/usr/bin/python3
"""Query benchmark, run by hand: one attempt of orvane.exe against a local server, next to head.exe (a
lean WinHTTP HEAD client, tests/e2e/lean/head_win32.cpp) against the same server under the same wine.

  ORVANE_EXE=... ORVANE_BUILD_WIN=... ORVANE_SRC=... tests/e2e/bench_query.py [ROUNDS [CLICKS]]

Each round (ROUNDS at least 9) starts orvane.exe afresh, switches trying the next server off, enters the
server and waits 3 s (a user's first click comes after the window is up, and after the version page
request two seconds after start), then clicks 获取时间 CLICKS + 1 times (default 5 + 1), 0.3 s apart.
The test driver posts each click and, spinning, measures with the performance counter the time until
the button is enabled again: the whole walk of one attempt (its two 1 ms waits, a WinHTTP session, the
HEAD exchange, the Date parse and the fwq.ini write). The first click of the round is the one a user
sees (WinHTTP loaded on first use); the others are warm. Then head.exe, in its own process, makes one
cold request (WinHTTP loaded) and CLICKS warm ones, each from its own session to its handles closed
("whole"), with the exchange alone (request sent to headers read) timed inside it. head.exe also times
the walk's 1 ms wait (dispatching messages until the tick count has moved past it) 50 times: twice its
median is taken off the warm walk. The server answers at once with a fixed Date.

Prints the medians and the ratios against the targets: warm walk less its two waits at most 1.5 x a
warm lean request; the first click at most 1.3 x a warm one.
"""

import statistics
import sys
import time

import benchlib
import harness


def program_clicks(env, server, clicks):
    proc, hwnd, _, _ = benchlib.start(env, harness.PROGRAM_PATH_WIN, harness.MAIN_TITLE)
    program = harness.Program(env, proc, time.monotonic())
    program.hwnd = hwnd
    try:
        program.click(harness.Main.TRY_NEXT)
        program.wait_ctl(harness.Main.TRY_NEXT, "checked", False, 5)
        program.set_text(harness.Main.SERVERS, server.url)
        time.sleep(3)
        times = []
        for _ in range(clicks + 1):
            r = program.d("timed_click", hwnd, harness.Main.GET_TIME, 10000, timeout=20)
            if not r["done"]:
                raise SystemExit("a walk did not end within 10 s")
            times.append(float(r["ms"]))
            time.sleep(0.3)
    finally:
        benchlib.close(env, proc, hwnd)
    return times[0], times[1:]


def main():
    rounds = max(9, int(sys.argv[1]) if len(sys.argv) > 1 else 9)
    clicks = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    env = benchlib.setup()
    server = harness.Server(harness.fixed_date_answer("200 OK", "Sun, 06 Nov 2011 08:49:37 GMT"))
    try:
        benchlib.head(env, server.url, 1)   # warm-up of the files and the prefix
        first, warm, head_cold, head_warm, exchange = [], [], [], [], []
        for _ in range(rounds):
            f, w = program_clicks(env, server, clicks)
            first.append(f)
            warm += w
            h = benchlib.head(env, server.url, clicks)
            if not h["ok"]:
                raise SystemExit("head.exe got no answer")
            head_cold.append(h["cold"])
            head_warm += h["whole"]
            exchange += h["exchange"]
        waits = benchlib.head(env, "wait", 50)["wait"]
        median = statistics.median
        benchlib.describe("orvane.exe first click", first)
        benchlib.describe("orvane.exe warm click", warm)
        benchlib.describe("the walk's 1 ms wait", waits)
        walk = [w - 2 * median(waits) for w in warm]
        benchlib.describe("warm click less two waits", walk)
        benchlib.describe("head.exe cold request", head_cold)
        benchlib.describe("head.exe warm request", head_warm)
        benchlib.describe("head.exe exchange alone", exchange)
        benchlib.ratio("warm walk less waits / lean warm", median(walk), median(head_warm), 1.5)
        benchlib.ratio("first click / warm click", median(first), median(warm), 1.3)
        print(f"{'(lean: cold / warm request':34} {median(head_cold) / median(head_warm):6.2f} x)")
        heads = [r for r in server.requests if r.method == "HEAD"]
        print(f"HEAD requests seen by the server: {len(heads)} "
              f"(expected {rounds * (clicks + 1) * 2 + 2})")
    finally:
        server.stop()


if __name__ == "__main__":
    main()
