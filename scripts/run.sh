#!/usr/bin/env bash
# Builds the viewer, generates the sample scene into sample/ and runs the viewer in it.
# With no display, it runs on a virtual one, saves a screenshot and closes the window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDESERT_TESTS=ON >/dev/null
cmake --build build -j"$(nproc)" --target desert desert-sample-data desert-inspect x_close

build/tools/sample_data/desert-sample-data sample
build/tools/inspect/desert-inspect sample || true

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    echo "Running the viewer. It has no quit key: close its window (e.g. Alt+F4 or the window"
    echo "manager's close command) to end it."
    cd sample
    exec ../build/desert
fi

echo "No display: running the viewer on a virtual display for a few seconds."
mkdir -p screenshots
log=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$log" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$log" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$log")"

(cd sample && exec ../build/desert) &
viewer=$!
window=""
for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^desert$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.05
done
[ -n "$window" ] || { echo "the viewer's window did not appear" >&2; exit 1; }
# The pointer sets the heading and the look height: move it to where the view is level and
# looks along the starting direction.
xdotool mousemove 321 150
sleep 4
/usr/bin/import -window root screenshots/desert.png
build/tests/x_close "$window"   # the window manager's close request
status=0
wait $viewer || status=$?
echo "Screenshot: $root/screenshots/desert.png"
echo "The viewer closed with status $status."
exit $status
