#!/usr/bin/python3
"""Page decode benchmark, run by hand: the version page's decode (update's Utf8ToLocalText) on a 1 MB
page, as shipped under wine (page_decode_bench.exe of the Windows build: MultiByteToWideChar, then
WideCharToMultiByte to code page 936) against the native build's code page path (build/native's
page_bench, benchmark DecodeOnly), on the same page (tests/bench/bench_page.h).

  ORVANE_EXE=... ORVANE_BUILD_WIN=... ORVANE_SRC=... tests/e2e/bench_page.py [ROUNDS]

ROUNDS (at least 9) timed decodes under wine after one untimed one, in the warm prefix of the
end-to-end tests; Google Benchmark's repetitions natively. Prints both medians and their ratio.
"""

import json
import os
import statistics
import subprocess
import sys

import benchlib


def main():
    rounds = max(9, int(sys.argv[1]) if len(sys.argv) > 1 else 15)
    env = benchlib.setup()
    exe = os.path.join(env.build, "page_decode_bench.exe")
    native = os.environ.get("ORVANE_BUILD_NATIVE", os.path.join(env.src, "build", "native"))
    out = subprocess.run(["wine", exe, str(rounds)], env=env.env, stdout=subprocess.PIPE, check=True,
                         timeout=300)
    shipped = json.loads(out.stdout.decode().strip().splitlines()[-1])["ms"]
    out = subprocess.run([os.path.join(native, "page_bench"), "--benchmark_filter=^DecodeOnly$",
                          f"--benchmark_repetitions={rounds}", "--benchmark_format=json"],
                         stdout=subprocess.PIPE, check=True, timeout=300)
    runs = [b for b in json.loads(out.stdout)["benchmarks"] if b.get("run_type") == "iteration"]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    natives = [b["real_time"] * scale[b["time_unit"]] for b in runs]
    benchlib.describe("shipped decode under wine", shipped)
    benchlib.describe("native decode (page_bench)", natives)
    print(f"{'wine / native':34} {statistics.median(shipped) / statistics.median(natives):6.2f} x")


if __name__ == "__main__":
    main()
