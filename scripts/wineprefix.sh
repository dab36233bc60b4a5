# shellcheck shell=bash
# Wine prefixes for running the Windows program and its tests; sourced by test.sh and run.sh.
#
#   orvane_wine_prefix DIR   points wine at the 32-bit prefix DIR and creates it there once: wineboot,
#                            then the font replacements that let wine draw the program's Chinese texts
#                            with WenQuanYi Micro Hei (Debian's fonts-wqy-microhei). The program
#                            converts its texts to UTF-16 itself, so the prefix needs no Chinese locale.

orvane_wine_prefix() {
    local dir=$1
    mkdir -p "$(dirname "$dir")"
    export WINEPREFIX
    WINEPREFIX=$(realpath -m "$dir")
    export WINEARCH=win32
    export WINEDEBUG=-all
    # No prompts to install wine's .NET and HTML engines; the program uses neither.
    export WINEDLLOVERRIDES="mscoree,mshtml="

    [ -f "$WINEPREFIX/.orvane-ready" ] && return 0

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
        for face in "宋体" "SimSun" "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "Microsoft Sans Serif"; do
            printf '"%s"="WenQuanYi Micro Hei"\r\n' "$face"
        done
    } | iconv -f UTF-8 -t UTF-16 >"$reg"
    wine reg import "$reg" >>"$WINEPREFIX.log" 2>&1 || {
        echo "wine: importing the font replacements failed; see $WINEPREFIX.log" >&2
        return 1
    }
    # The registry reaches the prefix's files when the wine server ends.
    wineserver -w
    touch "$WINEPREFIX/.orvane-ready"
}
