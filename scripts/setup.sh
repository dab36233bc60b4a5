#!/usr/bin/env bash
# Installs what building and testing the program needs on Debian 12: the native and cross compilers,
# GoogleTest, Google Benchmark, clang's fuzzer runtime, wine (32-bit) and the tools of the end-to-end
# tests. It also enables the i386 architecture (for wine) and source-package entries (the Windows
# build compiles libjpeg-turbo from Debian's source package).
#
# Safe to run again: it changes nothing that is already in place, runs `apt-get update` only when
# something has to be installed, and takes a second or two when everything is there.
set -euo pipefail

packages=(
    cmake ninja-build g++ git python3 dpkg-dev curl
    libgtest-dev libgmock-dev googletest libbenchmark-dev libjpeg62-turbo-dev
    clang libclang-rt-14-dev
    mingw-w64 gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix
    wine wine32:i386 gcc-multilib
    xvfb xauth xdotool x11-utils x11-apps fonts-wqy-microhei fonts-arphic-gbsn00lp fonts-arphic-uming fonts-wine
    imagemagick python3-pil
)

say() { printf 'setup: %s\n' "$*"; }
die() {
    printf 'setup: ERROR: %s\n' "$*" >&2
    exit 1
}

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    die "not running as root and sudo is not installed; run this script as root"
fi

if [ ! -r /etc/debian_version ] || ! command -v apt-get >/dev/null 2>&1; then
    die "this script supports Debian (apt-get) only"
fi

# Architecture i386, needed by wine32.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    say "adding the i386 architecture"
    "${as_root[@]}" dpkg --add-architecture i386 || die "dpkg --add-architecture i386 failed"
fi

# Source-package entries, copied from the machine's own package sources.
has_deb_src() {
    grep -qsE '^[[:space:]]*Types:.*\bdeb-src\b' /etc/apt/sources.list.d/*.sources && return 0
    grep -qsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list
}
if ! has_deb_src; then
    if [ -r /etc/apt/sources.list.d/debian.sources ]; then
        say "adding source-package entries (debian-src.sources)"
        sed -E 's/^([[:space:]]*Types:).*/\1 deb-src/' /etc/apt/sources.list.d/debian.sources |
            "${as_root[@]}" tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
    elif grep -qsE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list; then
        say "adding source-package entries (debian-src.list)"
        sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' /etc/apt/sources.list |
            "${as_root[@]}" tee /etc/apt/sources.list.d/debian-src.list >/dev/null
    else
        die "found no package sources to copy into source-package entries"
    fi
    has_deb_src || die "could not add source-package entries"
fi

missing_packages() {
    local p status
    for p in "${packages[@]}"; do
        status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
        [ "${status:0:2}" = "ii" ] || printf '%s\n' "$p"
    done
}

mapfile -t missing < <(missing_packages)
# The index of source packages is there once `apt-get update` has run with the entries above.
have_source_index=no
compgen -G '/var/lib/apt/lists/*_Sources*' >/dev/null && have_source_index=yes

if [ ${#missing[@]} -eq 0 ] && [ $have_source_index = yes ]; then
    say "everything is installed"
    exit 0
fi

say "updating the package lists"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null ||
    die "apt-get update failed"
if [ ${#missing[@]} -gt 0 ]; then
    say "installing: ${missing[*]}"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null ||
        die "apt-get install failed for: ${missing[*]}"
fi

mapfile -t still < <(missing_packages)
[ ${#still[@]} -eq 0 ] || die "still not installed: ${still[*]}"
compgen -G '/var/lib/apt/lists/*_Sources*' >/dev/null ||
    die "the index of source packages is missing after apt-get update"
say "everything is installed"
