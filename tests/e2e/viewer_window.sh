#!/usr/bin/env bash
# The real viewer on a private X server, with the sample data set: its window appears titled
# "desert" with class "Kestrane" at the screen's size, frames keep coming, and the close
# request ends the process with status 0.
# Usage: viewer_window.sh [--wm [--alt-f4]] [--signal TERM|INT] [CASE]
# CASE says what stands in place of a data file:
#   none, missing  no grip.ico (default)     sample   the sample set's own grip.ico
#   garbage  a grip.ico of random bytes      huge     a 1 KB grip.ico whose bitmap claims
#   pixmap   a grip.ico holding the text of           30,000 x 30,000 pixels
#            a 40,000 x 40,000 pixmap        svg      a grip.ico that is an SVG of 60,000 x 60,000
#   fifo     grip.ico is a named pipe        fifo-data  anim.3d is a named pipe
#   folder   terre.3d is a folder            cut      anim.3d and arm.tga cut short
# With --alt-f4 (and --wm) the window is closed with the window manager's Alt+F4 key instead
# of wmctrl; with --signal the viewer is sent that signal instead of a close request.
source "$(dirname "$0")/lib.sh"

wm=""
case_name="none"
alt_f4=""
signal_name=""
while [ $# -gt 0 ]; do
    case "$1" in
        --wm) wm="--wm" ;;
        --alt-f4) alt_f4=yes ;;
        --signal) signal_name="$2"; shift ;;
        *) case_name="$1" ;;
    esac
    shift
done

data="$E2E_TMP/data"
"$SAMPLE_DATA_BIN" "$data" >/dev/null || e2e_fail "the sample data set could not be made"
[ "$case_name" = sample ] || rm -f "$data/grip.ico"
expected_report=""
second_report=""
case "$case_name" in
    none | missing | sample) ;;
    garbage) head -c 3000 /dev/urandom >"$data/grip.ico" ;;
    huge)
        # Icon directory, one entry at offset 22, then a 32-bit bitmap header claiming
        # 30,000 x 30,000 (the height field counts colour and mask rows); padded to 1 KB.
        {
            printf '\x00\x00\x01\x00\x01\x00'
            printf '\x00\x00\x00\x00\x01\x00\x20\x00\xea\x03\x00\x00\x16\x00\x00\x00'
            printf '\x28\x00\x00\x00\x30\x75\x00\x00\x60\xea\x00\x00\x01\x00\x20\x00'
            head -c 986 /dev/zero
        } >"$data/grip.ico"
        [ "$(stat -c %s "$data/grip.ico")" = 1024 ] || e2e_fail "bad fixture" ;;
    pixmap) printf 'P6 40000 40000 255\n' >"$data/grip.ico" ;;
    svg)
        printf '<svg xmlns="http://www.w3.org/2000/svg" width="60000" height="60000">%s</svg>\n' \
            '<rect width="60000" height="60000" fill="red"/>' >"$data/grip.ico" ;;
    fifo)
        mkfifo "$data/grip.ico"
        expected_report="cannot open \"grip.ico\" in .*: it is a named pipe, not a file" ;;
    fifo-data)
        rm -f "$data/anim.3d" && mkfifo "$data/anim.3d"
        expected_report="cannot open \"anim.3d\" in .*: it is a named pipe, not a file" ;;
    folder)
        rm -f "$data/terre.3d" && mkdir "$data/terre.3d"
        expected_report="cannot open \"terre.3d\" in .*: it is a folder, not a file" ;;
    cut)
        # Key frames 2 and 3 and most of the arm's image are lost; the rest still animates.
        truncate -s 300000 "$data/anim.3d"
        truncate -s 1000 "$data/arm.tga"
        expected_report="\"anim.3d\" ends early: 300000 of 562320 bytes read; .*"
        second_report="\"arm.tga\" ends early: 1000 of 49152 bytes read; .*" ;;
    *) e2e_fail "unknown case $case_name" ;;
esac

e2e_start_display $wm
e2e_start_viewer "$data" ALSOFT_DRIVERS=null
e2e_wait_window

geometry=$(xwininfo -id "$VIEWER_WIN")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
[ "$width" = 1280 ] && [ "$height" = 1024 ] || e2e_fail "window is ${width}x${height}, not 1280x1024"
xprop -id "$VIEWER_WIN" WM_CLASS | grep -q '"Kestrane"' || e2e_fail "window class is not Kestrane"

e2e_wait_frames

if [ -n "$signal_name" ]; then
    kill -s "$signal_name" "$VIEWER_PID" || e2e_fail "could not send SIG$signal_name"
elif [ -n "$alt_f4" ]; then
    # The window manager closes the active window on Alt+F4: activate ours, then press it.
    xdotool windowactivate --sync "$VIEWER_WIN" || e2e_fail "could not activate the window"
    xdotool key alt+F4 || e2e_fail "could not press Alt+F4"
elif [ -n "$wm" ]; then
    wmctrl -c desert || e2e_fail "wmctrl could not close the window"
else
    e2e_close
fi
e2e_wait_exit 30
[ "$VIEWER_STATUS" = 0 ] || e2e_fail "viewer ended with status $VIEWER_STATUS"
for report in "$expected_report" "$second_report"; do
    [ -z "$report" ] || [ "$(grep -c "^desert: $report\$" "$E2E_TMP/viewer.log")" = 1 ] ||
        e2e_fail "no single line saying: $report"
done
echo "viewer window ok ($wm $case_name ${alt_f4:+alt-f4} ${signal_name:+SIG$signal_name})"
