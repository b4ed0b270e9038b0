#!/usr/bin/env bash
# Start-up to first frame and the cost of one frame: the Windows build under Wine against the
# Linux build, on one virtual display (Xvfb with openbox), in one generated sample data set.
# Prints each build's figures and the ratios Wine / Linux, from this one run.
# Usage: bench/windows_vs_linux.sh [FRAMES]   (after building build/ with benchmarks and
# build-windows/; see README)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
frames=${1:-200}
linux="$root/build/bench/desert-frame-timing"
windows="$root/build-windows/desert-frame-timing.exe"
wine_run="$root/tests/windows/wine_run.sh"
for program in "$linux" "$windows" "$root/build/tools/sample_data/desert-sample-data"; do
    [ -x "$program" ] || { echo "missing $program: build it first" >&2; exit 2; }
done
export WINEPREFIX=${WINEPREFIX:-$root/build-windows/wine-prefix}

tmp=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$tmp"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -s "$tmp/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$tmp/display")"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 1
"$root/build/tools/sample_data/desert-sample-data" "$tmp/data" >/dev/null
wineserver -k 2>/dev/null || true

cd "$tmp/data"
# Each run silent (no sound device), timed inside the process and, as a whole, from outside.
t0=$(date +%s.%N)
ALSOFT_DRIVERS=null "$linux" "$frames" >"$tmp/linux.txt"
t1=$(date +%s.%N)
# Wine's server starts cold here, as on a user's first run.
WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv=d" "$wine_run" "$windows" "$frames" \
    2>/dev/null | tr -d '\r' >"$tmp/windows.txt"
t2=$(date +%s.%N)
echo "whole_process_ms $(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.0f", (b - a) * 1000}')" >>"$tmp/linux.txt"
echo "whole_process_ms $(awk -v a="$t1" -v b="$t2" 'BEGIN {printf "%.0f", (b - a) * 1000}')" >>"$tmp/windows.txt"

value() { awk -v k="$1" '$1 == k {print $2}' "$2"; }
printf '%-22s %12s %12s %8s\n' figure linux wine ratio
for key in first_frame_ms first_scene_frame_ms frame_ms whole_process_ms; do
    l=$(value "$key" "$tmp/linux.txt")
    w=$(value "$key" "$tmp/windows.txt")
    printf '%-22s %12s %12s %8s\n' "$key" "$l" "$w" "$(awk -v a="$w" -v b="$l" 'BEGIN {printf "%.2f", a / b}')"
done
echo "(frames: $frames; the first three timed inside the process from main, the last from outside)"
