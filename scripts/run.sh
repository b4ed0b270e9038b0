#!/usr/bin/env bash
# Builds the viewer and its data tools, generates the sample scene into sample/ and runs the
# viewer on it, with the pointer placed where the view is level. With no display, it runs on
# a virtual one (under openbox), saves a screenshot and closes the window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target desert desert-sample-data desert-inspect

build/tools/sample_data/desert-sample-data sample
build/tools/inspect/desert-inspect sample || true

# Waits for the viewer's window and moves the pointer to (321, 150) in it: the pointer sets
# the heading and the look height at once, and there the view is level and looks along the
# starting direction. Prints the window's id.
place_pointer() {
    local window="" i
    for i in $(seq 400); do
        window=$(xdotool search --onlyvisible --name '^desert$' 2>/dev/null | head -n1 || true)
        [ -n "$window" ] && break
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.05
    done
    [ -n "$window" ] || return 1
    xdotool mousemove --window "$window" 321 150
    echo "$window"
}

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    echo "Running the viewer. It has no quit key: close its window (e.g. Alt+F4 or the window"
    echo "manager's close command) to end it."
    build/desert sample &
    viewer=$!
    place_pointer "$viewer" >/dev/null || echo "(the viewer's window was not found: pointer not moved)"
    status=0
    wait "$viewer" || status=$?
    exit $status
fi

echo "No display: running the viewer on a virtual display for a few seconds."
mkdir -p screenshots
log=$(mktemp)
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -f "$log"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$log" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$log" ] && break; sleep 0.05; done
[ -s "$log" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$log")"
# A window manager, so that the window can be closed the way a user closes it.
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 200); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done

build/desert sample &
viewer=$!
pids+=($viewer)
window=$(place_pointer "$viewer") || { echo "the viewer's window did not appear" >&2; exit 1; }
sleep 4
/usr/bin/import -window root screenshots/desert.png
wmctrl -i -c "$window"   # the window manager's close request
status=0
for _ in $(seq 600); do kill -0 "$viewer" 2>/dev/null || break; sleep 0.05; done
wait "$viewer" || status=$?
echo "Screenshot: $root/screenshots/desert.png"
echo "The viewer closed with status $status."
exit $status
