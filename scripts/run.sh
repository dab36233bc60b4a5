#!/usr/bin/env bash
# Builds the 32-bit Windows program and starts it under wine on this display ($DISPLAY), in a wine
# prefix of its own under the build folder (created once, with fonts for the Chinese texts).
#   scripts/run.sh
# Environment: ORVANE_BUILD_DIR (default build/), ORVANE_JOBS (default: the number of cores).
# Wine keeps the clock the program sets and the registry it writes to itself: Linux's clock stays as it is.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${ORVANE_BUILD_DIR:-$root/build}")
jobs=${ORVANE_JOBS:-$(nproc)}

bash "$root/scripts/setup.sh"

# Only the program, so that a unit test that does not compile keeps nobody from running it.
echo "run: building the Windows program in $build/win"
mkdir -p "$build/logs"
if ! { cmake -S "$root" -B "$build/win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release && cmake --build "$build/win" --parallel "$jobs" --target orvane; } \
    >"$build/logs/run-build.log" 2>&1; then
    tail -n 60 "$build/logs/run-build.log"
    echo "run: ERROR: the build failed; see $build/logs/run-build.log" >&2
    exit 1
fi

exe="$build/win/orvane.exe"
echo "run: built $exe"

if [ -z "${DISPLAY:-}" ]; then
    echo "run: ERROR: no display (DISPLAY is not set); the program needs one to show its window" >&2
    exit 1
fi

# shellcheck source=SCRIPTDIR/wineprefix.sh
source "$root/scripts/wineprefix.sh"
orvane_wine_prefix "$build/wine/run"
echo "run: starting orvane.exe under wine on display $DISPLAY"
cd "$build/win"
exec wine "$exe"
