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
#   e2e_wait_frames              waits (60 s at most) until two screenshots differ
#   e2e_differing_pixels A B [REGION]   pixels that differ between two pictures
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
    # A background job of a script starts with SIGINT ignored; the viewer gets it as a
    # terminal would give it.
    (cd "$dir" && exec env --default-signal=INT "$@" "$DESERT_BIN") >"$E2E_TMP/viewer.log" 2>&1 &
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

# Pixels that differ between two pictures, in a region (WxH+X+Y) or the whole screen;
# counts of a million or more come in exponent form.
e2e_differing_pixels() {
    local a="$1" b="$2" region="${3:-}"
    if [ -n "$region" ]; then
        /usr/bin/convert "$a" -crop "$region" +repage "$E2E_TMP/crop_a.png"
        /usr/bin/convert "$b" -crop "$region" +repage "$E2E_TMP/crop_b.png"
        a="$E2E_TMP/crop_a.png"
        b="$E2E_TMP/crop_b.png"
    fi
    # compare writes the count to standard error and exits 1 when the pictures differ.
    /usr/bin/compare -metric AE "$a" "$b" null: 2>&1 | cut -d' ' -f1
}

# Frames are being drawn: the screen changes (the data must animate, as the sample set's
# character does). However slow the machine, only a viewer that stopped drawing fails this.
e2e_wait_frames() {
    local first="$E2E_TMP/frames_first.png" next="$E2E_TMP/frames_next.png"
    local until=$((SECONDS + 60)) changed=0
    e2e_screenshot "$first"
    while [ "$SECONDS" -lt "$until" ]; do
        kill -0 "$VIEWER_PID" 2>/dev/null || e2e_fail "viewer ended while it should draw"
        e2e_screenshot "$next"
        changed=$(e2e_differing_pixels "$first" "$next")
        # A count ("0", "5321", or "1.2e+06" for large ones).
        [[ "$changed" =~ ^[0-9.e+]+$ ]] || e2e_fail "cannot compare screenshots: $changed"
        [ "$changed" != 0 ] && return 0
    done
    e2e_fail "the screen did not change in 60 s: no frames drawn"
}

# Number of distinct colours in a PNG.
e2e_colour_count() {
    /usr/bin/convert "$1" -format %k info:
}
