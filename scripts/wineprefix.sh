# shellcheck shell=bash
# Wine prefixes for running the Windows program and its tests; sourced by test.sh and run.sh.
#
#   orvane_wine_prefix DIR   points wine at the 32-bit prefix DIR and creates it there once: wineboot,
#                            then the font replacements: 宋体 and SimSun become AR PL SungtiL GB
#                            (Debian's fonts-arphic-gbsn00lp), a Song face with SimSun's metrics: a
#                            cell as high as its characters, and at 12 pixels ASCII 6 and Chinese 12
#                            pixels wide. That face maps its characters for the Chinese character set
#                            only, so the system's own faces (message boxes, menus, title bars), which
#                            ask for the Western one, become the Song face AR PL UMing CN (Debian's
#                            fonts-arphic-uming), which maps them for every character set. The
#                            program converts its texts to UTF-16 itself, so the prefix needs no
#                            Chinese locale. The marker .orvane-ready holds the set-up's version: a
#                            prefix made by an older set-up is made anew.

# The faces that the prefix replaces, and by what (tests/e2e/harness.py makes the same replacements
# in its own prefixes).
orvane_song_faces=("宋体" "SimSun")
orvane_song_face="AR PL SungtiL GB"
orvane_system_faces=("MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "Microsoft Sans Serif")
orvane_system_face="AR PL UMing CN"
# Raised whenever the set-up below changes what the prefix holds.
orvane_prefix_version=2

orvane_wine_prefix() {
    local dir=$1
    mkdir -p "$(dirname "$dir")"
    export WINEPREFIX
    WINEPREFIX=$(realpath -m "$dir")
    export WINEARCH=win32
    export WINEDEBUG=-all
    # No prompts to install wine's .NET and HTML engines; the program uses neither.
    export WINEDLLOVERRIDES="mscoree,mshtml="

    [ "$(cat "$WINEPREFIX/.orvane-ready" 2>/dev/null)" = "$orvane_prefix_version" ] && return 0

    echo "wine: creating the prefix $WINEPREFIX"
    rm -rf "$WINEPREFIX"
    wineboot --init >"$WINEPREFIX.log" 2>&1 || {
        echo "wine: wineboot failed; see $WINEPREFIX.log" >&2
        return 1
    }

    # A .reg file in UTF-16 (with its byte order mark), so the Chinese face name arrives intact
    # whatever the locale of this shell.
    local reg="$WINEPREFIX/fonts.reg" face
    {
        printf 'Windows Registry Editor Version 5.00\r\n\r\n'
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
        for face in "${orvane_song_faces[@]}"; do
            printf '"%s"="%s"\r\n' "$face" "$orvane_song_face"
        done
        for face in "${orvane_system_faces[@]}"; do
            printf '"%s"="%s"\r\n' "$face" "$orvane_system_face"
        done
    } | iconv -f UTF-8 -t UTF-16 >"$reg"
    wine reg import "$reg" >>"$WINEPREFIX.log" 2>&1 || {
        echo "wine: importing the font replacements failed; see $WINEPREFIX.log" >&2
        return 1
    }
    # The registry reaches the prefix's files when the wine server ends.
    wineserver -w
    echo "$orvane_prefix_version" >"$WINEPREFIX/.orvane-ready"
}
