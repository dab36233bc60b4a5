#!/usr/bin/env bash
# Builds and tests everything, from a fresh clone on Debian 12 (as root, or with sudo):
#   native    GCC build, unit tests through ctest
#   sanitize  GCC build with AddressSanitizer and UBSan, unit tests through ctest
#   fuzz      clang build, every fuzzer in tests/fuzz for a few seconds
#   wine      32-bit Windows build (mingw-w64), unit_tests.exe under wine
#   e2e       end-to-end tests of orvane.exe under wine (tests/e2e/test_*.py)
# and ends with a summary whose last line is "N passed, N failed" over all stages.
#
#   scripts/test.sh [STAGE...]      all stages, or only the ones named
# Environment: ORVANE_BUILD_DIR (default build/), ORVANE_JOBS (default: the number of cores),
# ORVANE_FUZZ_SECONDS (default 10), ORVANE_PAGE_PORT (the test version page, default 18080),
# CI=true (warnings are errors).
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${ORVANE_BUILD_DIR:-$root/build}")
jobs=${ORVANE_JOBS:-$(nproc)}
fuzz_seconds=${ORVANE_FUZZ_SECONDS:-10}
all_stages=(native sanitize fuzz wine e2e)
# The test page's port can be moved (ORVANE_PAGE_PORT) so that two test runs can share a machine.
page_port=${ORVANE_PAGE_PORT:-18080}
testpage_url="http://127.0.0.1:$page_port/version.txt"

werror=OFF
[ "${CI:-}" = true ] && werror=ON

stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=("${all_stages[@]}")
for s in "${stages[@]}"; do
    [[ " ${all_stages[*]} " == *" $s "* ]] || {
        echo "unknown stage '$s' (stages: ${all_stages[*]})" >&2
        exit 2
    }
done

bash "$root/scripts/setup.sh" || {
    echo "test: ERROR: setup failed, nothing was built or tested" >&2
    exit 1
}

# Debian's python3 (with python3-pil) runs the end-to-end tests, whatever python3 comes first in PATH.
python=/usr/bin/python3
[ -x "$python" ] || python=python3

mkdir -p "$build/logs"
declare -A passed failed notes
start_time=$SECONDS

banner() { printf '\n==== %s\n' "$*"; }
# Records a stage's counts; a stage in which no test ran counts as one failure.
result() { # stage passed failed [note]
    local ok=$2 bad=$3 note=${4:-}
    if [ "$ok" -eq 0 ] && [ "$bad" -eq 0 ]; then
        bad=1
        note=${note:-(no test ran)}
    fi
    passed[$1]=$ok
    failed[$1]=$bad
    notes[$1]=$note
    [ "$bad" -eq 0 ] || printf '%s: FAILED: %s passed, %s failed %s\n' "$1" "$ok" "$bad" "$note"
}
# Runs a command with its output in a log, shown (its end) only when the command fails.
quiet() { # log command...
    local log=$1
    shift
    "$@" >"$log" 2>&1 && return 0
    echo "---- failed: $* (last lines of $log)"
    tail -n 60 "$log"
    return 1
}
configure_and_build() { # stage dir cmake-arguments...
    local stage=$1 dir=$2
    shift 2
    quiet "$build/logs/$stage-configure.log" cmake -S "$root" -B "$dir" -G Ninja \
        -DORVANE_WERROR=$werror "$@" &&
        quiet "$build/logs/$stage-build.log" cmake --build "$dir" --parallel "$jobs"
}

# Unit tests through ctest; a run without a single test fails.
run_ctest() { # stage dir [VARIABLE=value...]
    local stage=$1 dir=$2 log="$build/logs/$1-ctest.log" total failures
    (cd "$dir" && env "${@:3}" ctest --output-on-failure --no-tests=error -j "$jobs" --timeout 300) 2>&1 |
        tee "$log"
    local line
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
    if [ -z "$line" ]; then
        result "$stage" 0 1 "(ctest ran no test)"
        return
    fi
    failures=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
    result "$stage" $((total - failures)) "$failures"
}

stage_native() {
    banner "native: GCC build and unit tests"
    configure_and_build native "$build/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DORVANE_BENCH=ON ||
        { result native 0 1 "(build failed)"; return; }
    run_ctest native "$build/native"
}

stage_sanitize() {
    banner "sanitize: GCC build with AddressSanitizer and UBSan, unit tests"
    configure_and_build sanitize "$build/sanitize" -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DORVANE_SANITIZE=ON ||
        { result sanitize 0 1 "(build failed)"; return; }
    run_ctest sanitize "$build/sanitize" ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
}

stage_fuzz() {
    banner "fuzz: clang build, each fuzzer for ${fuzz_seconds}s"
    local dir="$build/fuzz"
    # -O1 keeps the asserts (no NDEBUG) and still runs fast.
    configure_and_build fuzz "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DORVANE_FUZZ=ON -DORVANE_TESTS=OFF ||
        { result fuzz 0 1 "(build failed)"; return; }
    local names=() f
    for f in "$root"/tests/fuzz/*_fuzz.cpp; do
        names+=("$(basename "$f" .cpp)")
    done
    # The fuzzers run side by side, each on one core. Seeds in tests/fuzz/corpus/NAME and a dictionary
    # tests/fuzz/NAME.dict are used when present; new inputs go to the build folder's corpus.
    local name running=0
    for name in "${names[@]}"; do
        local args=(-max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048
            -artifact_prefix="$dir/artifacts/$name-" "$dir/corpus/$name")
        [ -d "$root/tests/fuzz/corpus/$name" ] && args+=("$root/tests/fuzz/corpus/$name")
        [ -f "$root/tests/fuzz/$name.dict" ] && args+=(-dict="$root/tests/fuzz/$name.dict")
        mkdir -p "$dir/artifacts" "$dir/corpus/$name"
        (
            "$dir/$name" "${args[@]}" >"$build/logs/fuzz-$name.log" 2>&1
            echo $? >"$build/logs/fuzz-$name.rc"
        ) &
        running=$((running + 1))
        if [ $running -ge "$jobs" ]; then
            wait -n
            running=$((running - 1))
        fi
    done
    wait
    local ok=0 bad=0 rc
    for name in "${names[@]}"; do
        rc=$(cat "$build/logs/fuzz-$name.rc" 2>/dev/null || echo 1)
        if [ "$rc" = 0 ]; then
            ok=$((ok + 1))
            echo "fuzz: $name: no crash in ${fuzz_seconds}s ($(grep -Eo 'Done [0-9]+ runs' "$build/logs/fuzz-$name.log" | tail -n 1))"
        else
            bad=$((bad + 1))
            echo "fuzz: $name: FAILED (exit $rc); last lines of $build/logs/fuzz-$name.log:"
            tail -n 40 "$build/logs/fuzz-$name.log"
        fi
    done
    result fuzz $ok $bad
}

# The 32-bit Windows build: the program and unit_tests.exe.
build_windows() {
    [ -n "${windows_built:-}" ] && return "$windows_built"
    windows_built=1
    configure_and_build windows "$build/win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
        -DCMAKE_BUILD_TYPE=Release && windows_built=0
    return "$windows_built"
}

# Runs unit_tests.exe under wine on a display of its own (Xvfb), so tests that create windows work and
# nothing appears on the user's screen; the wine server is ended before that display goes away. Adds
# the run's passed and failed counts to the caller's ok and bad. A zone also turns skips into failures.
run_unit_tests_exe() { # zone log timeout filter
    local zone=$1 log=$2 limit=$3 filter=$4 rc run_ok run_bad
    (cd "$build/win" && env ${zone:+TZ="$zone"} ORVANE_FILTER="$filter" timeout "$limit" \
        xvfb-run -a -s "-screen 0 1280x1024x24" bash -c \
        'wine ./unit_tests.exe ${ORVANE_FILTER:+--gtest_filter="$ORVANE_FILTER"} </dev/null; rc=$?
         wineserver -k; exit $rc') 2>&1 | tr -d '\r' | tee "$log"
    rc=${PIPESTATUS[0]}
    run_ok=$(grep -Eo '^\[  PASSED  \] [0-9]+ test' "$log" | grep -Eo '[0-9]+' | tail -n 1)
    run_bad=$(grep -Eo '^\[  FAILED  \] [0-9]+ test' "$log" | grep -Eo '[0-9]+' | tail -n 1)
    run_ok=${run_ok:-0}
    run_bad=${run_bad:-0}
    if [ "$rc" -ne 0 ] && [ "$run_bad" -eq 0 ]; then
        echo "wine: unit_tests.exe${zone:+ with TZ=$zone} ended with exit code $rc before reporting its results"
        run_bad=1
    fi
    if [ -n "$zone" ] && grep -q '^\[  SKIPPED \] [0-9]' "$log"; then
        echo "wine: with TZ=$zone a clock test was skipped: the zone is not one the tests know"
        run_bad=$((run_bad + 1))
    fi
    ok=$((ok + run_ok))
    bad=$((bad + run_bad))
}

stage_wine() {
    banner "wine: Windows build, unit_tests.exe under wine"
    build_windows || { result wine 0 1 "(build failed)"; return; }
    # shellcheck source=SCRIPTDIR/wineprefix.sh
    source "$root/scripts/wineprefix.sh"
    orvane_wine_prefix "$build/wine/tests" || { result wine 0 1 "(no wine prefix)"; return; }
    local ok=0 bad=0
    run_unit_tests_exe "" "$build/logs/wine-unit_tests.log" 900 ""
    # The time-zone conversion is checked only in zones whose rules the test knows, so the clock tests
    # run once more in two zones with daylight saving and in China Standard Time (wine takes TZ). These
    # runs are there for the zone's checks: a test that skips there has checked nothing.
    local zone
    for zone in Europe/Berlin America/New_York Asia/Shanghai; do
        banner "wine: unit_tests.exe --gtest_filter='Win32Time*' with TZ=$zone"
        run_unit_tests_exe "$zone" "$build/logs/wine-unit_tests-${zone//\//-}.log" 300 "Win32Time*"
    done
    result wine "$ok" "$bad"
}

# A count from unittest's closing line, e.g. "FAILED (failures=1, skipped=2)".
status_count() { # name line
    grep -Eo "$1=[0-9]+" <<<"$2" | grep -Eo '[0-9]+' || echo 0
}

stage_e2e() {
    banner "e2e: end-to-end tests of orvane.exe under wine"
    build_windows || { result e2e 0 1 "(build failed)"; return; }
    # The same program reading its version page from this machine, for the update-notice tests.
    configure_and_build e2e-testpage "$build/win-testpage" \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DORVANE_TESTS=OFF -DORVANE_JPEG_DEPS_DIR="$build/win/deps" \
        -DORVANE_VERSION_PAGE_URL="$testpage_url" ||
        { result e2e 0 1 "(test-page build failed)"; return; }
    local log="$build/logs/e2e.log"
    (cd "$root" && ORVANE_EXE="$build/win/orvane.exe" ORVANE_EXE_TESTPAGE="$build/win-testpage/orvane.exe" \
        ORVANE_BUILD_WIN="$build/win" ORVANE_SRC="$root" ORVANE_PAGE_PORT="$page_port" \
        "$python" -m unittest discover -s tests/e2e -p 'test_*.py' -v) 2>&1 | tee "$log"
    local rc=${PIPESTATUS[0]} ran status
    ran=$(grep -Eo '^Ran [0-9]+ tests?' "$log" | grep -Eo '[0-9]+' | tail -n 1)
    status=$(grep -E '^(OK|FAILED)( \(.*\))?$' "$log" | tail -n 1)
    if [ -z "$ran" ] || [ "$ran" -eq 0 ]; then
        result e2e 0 1 "(no end-to-end test ran)"
        return
    fi
    local fails errors skipped unexpected bad
    fails=$(status_count failures "$status")
    errors=$(status_count errors "$status")
    skipped=$(status_count skipped "$status")
    unexpected=$(status_count 'unexpected successes' "$status")
    bad=$((fails + errors + unexpected))
    if [ "$rc" -ne 0 ] && [ "$bad" -eq 0 ]; then
        echo "e2e: the test run ended with exit code $rc"
        bad=1
    fi
    local note=""
    [ "$skipped" -gt 0 ] && note="($skipped skipped)"
    result e2e $((ran - fails - errors - unexpected - skipped)) "$bad" "$note"
}

for s in "${stages[@]}"; do
    "stage_$s"
done

total_passed=0
total_failed=0
banner "Summary ($((SECONDS - start_time)) s)"
printf '%-10s %8s %8s\n' stage passed failed
for s in "${stages[@]}"; do
    if [ -z "${passed[$s]:-}" ]; then
        printf '%-10s %8s %8s  %s\n' "$s" - - "${notes[$s]:-}"
        continue
    fi
    printf '%-10s %8s %8s  %s\n' "$s" "${passed[$s]}" "${failed[$s]}" "${notes[$s]}"
    total_passed=$((total_passed + passed[$s]))
    total_failed=$((total_failed + failed[$s]))
done
echo "$total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ] || exit 1
