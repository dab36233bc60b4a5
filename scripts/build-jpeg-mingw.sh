#!/usr/bin/env bash
# Cross-builds libjpeg-turbo (static, no SIMD, no TurboJPEG API) from Debian's source package for the
# 32-bit Windows build, and installs it into DEPS_DIR/jpeg. A finished install is reused as it is.
#   scripts/build-jpeg-mingw.sh DEPS_DIR TOOLCHAIN_FILE
# The Windows build's CMake runs this itself; DEPS_DIR is then <windows build dir>/deps.
set -euo pipefail

[ $# -eq 2 ] || {
    echo "usage: $0 DEPS_DIR TOOLCHAIN_FILE" >&2
    exit 2
}
deps=$(realpath -m "$1")
toolchain=$(realpath "$2")
dest="$deps/jpeg"

if [ -f "$dest/lib/libjpeg.a" ] && [ -f "$dest/include/jpeglib.h" ]; then
    exit 0
fi

die() {
    printf 'build-jpeg-mingw: ERROR: %s\n' "$*" >&2
    exit 1
}

mkdir -p "$deps/src"
cd "$deps/src"
dsc=$(compgen -G 'libjpeg-turbo_*.dsc' | sort -V | tail -n 1 || true)
if [ -z "$dsc" ]; then
    echo "build-jpeg-mingw: fetching Debian's libjpeg-turbo source package"
    apt-get source --download-only libjpeg-turbo </dev/null ||
        die "apt-get source failed; scripts/setup.sh adds the source-package entries it needs"
    dsc=$(compgen -G 'libjpeg-turbo_*.dsc' | sort -V | tail -n 1 || true)
    [ -n "$dsc" ] || die "no libjpeg-turbo .dsc after apt-get source"
fi

work="$deps/jpeg-work"
rm -rf "$work" "$dest.tmp"
mkdir -p "$work"
echo "build-jpeg-mingw: unpacking $dsc"
dpkg-source --no-check -x "$dsc" "$work/src" >/dev/null || die "dpkg-source -x $dsc failed"

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
cmake -S "$work/src" -B "$work/build" "${generator[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$dest.tmp" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
    >"$work/configure.log" 2>&1 || die "configuring libjpeg-turbo failed; see $work/configure.log"
cmake --build "$work/build" --parallel >"$work/build.log" 2>&1 ||
    die "building libjpeg-turbo failed; see $work/build.log"
cmake --install "$work/build" >"$work/install.log" 2>&1 ||
    die "installing libjpeg-turbo failed; see $work/install.log"
[ -f "$dest.tmp/lib/libjpeg.a" ] || die "libjpeg.a missing after the install"

# Moved into place only when complete, so an interrupted build is never taken for a finished one.
rm -rf "$dest"
mv "$dest.tmp" "$dest"
rm -rf "$work"
echo "build-jpeg-mingw: installed into $dest"
