#!/usr/bin/env bash
# The real viewer on a private X server: its window appears titled "desert" with class
# "Kestrane" at the screen's size, frames keep coming, and the close request ends the
# process with status 0 within two seconds. Usage: viewer_window.sh [--wm] [ICON]
# ICON: "missing" (no grip.ico), "garbage" (a grip.ico that is no image) or "none" (default).
# With --alt-f4 (and --wm) the window is closed with the window manager's Alt+F4 key instead
# of wmctrl.
source "$(dirname "$0")/lib.sh"

wm=""
icon="none"
alt_f4=""
for arg in "$@"; do
    case "$arg" in
        --wm) wm="--wm" ;;
        --alt-f4) alt_f4=yes ;;
        missing | garbage | none) icon="$arg" ;;
    esac
done

data="$E2E_TMP/data"
mkdir -p "$data"
if [ "$icon" = "garbage" ]; then
    head -c 3000 /dev/urandom >"$data/grip.ico"
fi

e2e_start_display $wm
e2e_start_viewer "$data"
e2e_wait_window

geometry=$(xwininfo -id "$VIEWER_WIN")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
[ "$width" = 1280 ] && [ "$height" = 1024 ] || e2e_fail "window is ${width}x${height}, not 1280x1024"
xprop -id "$VIEWER_WIN" WM_CLASS | grep -q '"Kestrane"' || e2e_fail "window class is not Kestrane"

# Frames keep coming: the process keeps using processor time. How much it gets depends on
# what else the machine runs, so only a viewer that uses none (one that waits) fails.
before=$(e2e_cpu_ticks)
sleep 2
after=$(e2e_cpu_ticks)
[ $((after - before)) -ge 1 ] || e2e_fail "viewer used no processor time in 2 s"

shot="$E2E_TMP/shot.png"
e2e_screenshot "$shot"
[ -s "$shot" ] || e2e_fail "empty screenshot"

if [ -n "$alt_f4" ]; then
    # The window manager closes the active window on Alt+F4: activate ours, then press it.
    xdotool windowactivate --sync "$VIEWER_WIN" || e2e_fail "could not activate the window"
    xdotool key alt+F4 || e2e_fail "could not press Alt+F4"
elif [ -n "$wm" ]; then
    wmctrl -c desert || e2e_fail "wmctrl could not close the window"
else
    e2e_close
fi
e2e_wait_exit 2
[ "$VIEWER_STATUS" = 0 ] || e2e_fail "viewer ended with status $VIEWER_STATUS"
echo "viewer window ok ($wm $icon ${alt_f4:+alt-f4})"
