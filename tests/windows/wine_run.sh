#!/usr/bin/env bash
# Runs a Windows executable under Wine, in a Wine prefix kept in the build folder (never in
# the user's home). The prefix is made on first use, once, under a lock, since several tests
# may start at the same moment; a later run reuses it. WINEPREFIX may name another prefix.
# With DESERT_TEST_DISPLAY set, the program runs on that X display; with DESERT_WINE_DISPLAY
# set to "private", on an Xvfb of its own, started here and stopped when it ends; set to
# "own", on the DISPLAY given, which belongs to the calling test alone (one program at a time).
# With DESERT_WINE_UNMANAGED=yes the prefix is set up for an X server without a window
# manager: Wine places, raises and focuses its windows itself (X11 Driver "Managed" = N), as
# Windows does; otherwise nothing would give a full-screen window the keyboard focus. The
# setting belongs to the prefix, so such runs use a prefix of their own: the same name with
# "-unmanaged" after it.
set -uo pipefail

if [ -z "${WINEPREFIX:-}" ]; then
    # The build folder is the nearest folder up from here that holds CMakeCache.txt.
    dir=$PWD
    while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
    [ -f "$dir/CMakeCache.txt" ] || { echo "wine_run.sh: no build folder above $PWD" >&2; exit 2; }
    export WINEPREFIX="$dir/wine-prefix"
fi
[ "${DESERT_WINE_UNMANAGED:-}" = yes ] && export WINEPREFIX="$WINEPREFIX-unmanaged"
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer dialogs while the prefix is made.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEARCH=win64
if [ -n "${DESERT_TEST_DISPLAY:-}" ]; then export DISPLAY=$DESERT_TEST_DISPLAY; fi

wine=$(command -v wine64 || command -v wine || true)
[ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
[ -n "$wine" ] || { echo "wine_run.sh: wine is not installed" >&2; exit 2; }

mkdir -p "$(dirname "$WINEPREFIX")"
(
    flock -w 300 9 || { echo "wine_run.sh: timed out waiting for the prefix lock" >&2; exit 2; }
    if [ ! -f "$WINEPREFIX/.desert-ready" ]; then
        rm -rf "$WINEPREFIX"
        DISPLAY= "$wine" wineboot --init >/dev/null 2>&1
        # wineboot returns before the registry is written out: wait for the server to finish.
        wineserver -w
        touch "$WINEPREFIX/.desert-ready"
    fi
    if [ "${DESERT_WINE_UNMANAGED:-}" = yes ] && [ ! -f "$WINEPREFIX/.desert-unmanaged" ]; then
        DISPLAY= "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
            >/dev/null 2>&1 || exit 2
        wineserver -w
        touch "$WINEPREFIX/.desert-unmanaged"
    fi
) 9>"$WINEPREFIX.lock" || exit 2

# The Wine server keeps one desktop, on the display of the program that started it. A
# program on a display of its own needs a server of its own: end the running one first (such
# tests run alone, so it serves no other program).
fresh_server() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
}

if [ "${DESERT_WINE_DISPLAY:-}" = private ]; then
    fresh_server
    log=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$log" >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -f "$log"' EXIT
    for _ in $(seq 200); do [ -s "$log" ] && break; sleep 0.05; done
    [ -s "$log" ] || { echo "wine_run.sh: Xvfb did not start" >&2; exit 2; }
    export DISPLAY=":$(head -n1 "$log")"
    "$wine" "$@"
    exit $?
fi
[ "${DESERT_WINE_DISPLAY:-}" = own ] && fresh_server
exec "$wine" "$@"
