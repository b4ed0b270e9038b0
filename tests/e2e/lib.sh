# Shell functions for end-to-end runs of the real viewer on a private virtual display.
# Source it from a bash script; it expects DESERT_BIN (the viewer) and X_CLOSE_BIN (the
# close-request sender) in the environment, as the CTest registrations set them.
#
#   e2e_start_display [--wm]     private Xvfb (1280x1024x24), with openbox if --wm
#   e2e_start_viewer DIR         runs the viewer with DIR as working directory
#   e2e_wait_window              waits for the window titled "desert"; sets VIEWER_WIN
#   e2e_screenshot FILE          saves the whole screen as PNG
#   e2e_close                    sends the close request (WM_DELETE_WINDOW client message)
#   e2e_wait_exit SECONDS        waits for the viewer to end; sets VIEWER_STATUS
#   e2e_cpu_ticks                user+system clock ticks the viewer has used so far
#   e2e_fail MESSAGE             reports and exits non-zero
# Everything started here is stopped when the script exits.

set -u
E2E_PIDS=()
VIEWER_PID=""
VIEWER_WIN=""
VIEWER_STATUS=""
E2E_TMP=$(mktemp -d)

e2e_cleanup() {
    if [ -n "$VIEWER_PID" ] && kill -0 "$VIEWER_PID" 2>/dev/null; then
        kill -9 "$VIEWER_PID" 2>/dev/null
    fi
    for pid in "${E2E_PIDS[@]}"; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

e2e_fail() {
    echo "FAIL: $*" >&2
    if [ -f "$E2E_TMP/viewer.log" ]; then
        echo "--- viewer output ---" >&2
        cat "$E2E_TMP/viewer.log" >&2
    fi
    exit 1
}

e2e_start_display() {
    local fd_file="$E2E_TMP/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fd_file" \
        >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    local i
    for i in $(seq 100); do
        [ -s "$fd_file" ] && break
        sleep 0.05
    done
    [ -s "$fd_file" ] || e2e_fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$fd_file")"
    if [ "${1:-}" = "--wm" ]; then
        openbox --sm-disable >/dev/null 2>&1 &
        E2E_PIDS+=($!)
        for i in $(seq 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
            sleep 0.05
        done
        e2e_fail "openbox did not start"
    fi
}

e2e_start_viewer() {
    local dir="$1"
    shift
    (cd "$dir" && exec env "$@" "$DESERT_BIN") >"$E2E_TMP/viewer.log" 2>&1 &
    VIEWER_PID=$!
}

e2e_wait_window() {
    local i
    for i in $(seq 200); do
        VIEWER_WIN=$(xdotool search --onlyvisible --name '^desert$' 2>/dev/null | head -n1)
        [ -n "$VIEWER_WIN" ] && return 0
        kill -0 "$VIEWER_PID" 2>/dev/null || e2e_fail "viewer ended before its window appeared"
        sleep 0.05
    done
    e2e_fail "no window titled desert appeared"
}

e2e_screenshot() {
    /usr/bin/import -window root "$1" || e2e_fail "screenshot failed"
}

e2e_close() {
    "$X_CLOSE_BIN" "$VIEWER_WIN" || e2e_fail "could not send the close request"
}

e2e_wait_exit() {
    local limit="$1" i
    local steps=$((limit * 20))
    for i in $(seq "$steps"); do
        if ! kill -0 "$VIEWER_PID" 2>/dev/null; then
            wait "$VIEWER_PID"
            VIEWER_STATUS=$?
            VIEWER_PID=""
            return 0
        fi
        sleep 0.05
    done
    e2e_fail "viewer still running ${limit}s after the close request"
}

e2e_cpu_ticks() {
    awk '{print $14 + $15}' "/proc/$VIEWER_PID/stat"
}

# Number of distinct colours in a PNG.
e2e_colour_count() {
    /usr/bin/convert "$1" -format %k info:
}
