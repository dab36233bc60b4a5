#!/usr/bin/python3
"""Query benchmark, run by hand: the cost of one attempt of the program against a local server, next
to `curl -I` against the same server in the same run. Prints the medians and their ratio (target: at
most 1.5 under wine).

  ORVANE_EXE=... ORVANE_BUILD_WIN=... ORVANE_SRC=... tests/e2e/bench_query.py [RUNS]

One attempt of the program: with trying the next server switched off, the test driver posts a click to
获取时间 and, spinning, measures with the performance counter the time until the button is enabled
again: the whole walk of one attempt (its two 1 ms waits, the HEAD exchange, the Date parse and the
fwq.ini write). curl: the wall time of one `curl -s -o /dev/null -I URL/123.123` process, spawn
included, measured here; curl's own time_total (the exchange alone) is printed beside it. The server
answers at once with a fixed Date. Runs of the two alternate.
"""

import statistics
import subprocess
import sys
import time

import harness


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 21
    env = harness.environment()
    env.reset()
    server = harness.Server(harness.fixed_date_answer("200 OK", "Sun, 06 Nov 2011 08:49:37 GMT"))
    program = env.start()
    try:
        program.click(harness.Main.TRY_NEXT)
        program.wait_ctl(harness.Main.TRY_NEXT, "checked", False, 5)
        program.set_text(harness.Main.SERVERS, server.url)
        walks, curls, curl_totals = [], [], []
        for i in range(runs + 1):
            r = program.d("timed_click", program.hwnd, harness.Main.GET_TIME, 10000, timeout=20)
            if not r["done"]:
                raise SystemExit("a walk did not end within 10 s")
            started = time.perf_counter()
            out = subprocess.run(["curl", "-s", "-o", "/dev/null", "-I", "-w", "%{time_total}",
                                  server.url + "/123.123"], stdout=subprocess.PIPE, check=True)
            elapsed = time.perf_counter() - started
            if i == 0:
                continue   # warm-up
            walks.append(float(r["ms"]))
            curls.append(elapsed * 1000)
            curl_totals.append(float(out.stdout.decode()) * 1000)
            time.sleep(0.3)
        print(f"program, one attempt: median {statistics.median(walks):6.2f} ms  "
              f"(min {min(walks):.2f}, max {max(walks):.2f})")
        print(f"curl -I process:      median {statistics.median(curls):6.2f} ms  "
              f"(min {min(curls):.2f}, max {max(curls):.2f}); curl's own time_total median "
              f"{statistics.median(curl_totals):.2f} ms")
        print(f"ratio of medians program/curl: {statistics.median(walks) / statistics.median(curls):.2f} "
              f"(target at most 1.5)")
        heads = [r for r in server.requests if r.method == "HEAD"]
        print(f"HEAD requests seen by the server: {len(heads)} ({runs + 1} walks and {runs + 1} curl runs)")
    finally:
        program.stop()
        server.stop()


if __name__ == "__main__":
    main()
