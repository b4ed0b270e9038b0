#!/usr/bin/env bash
# Without any display the viewer cannot make its window: it reports the failures on
# standard error, does not hang, and ends with a non-zero status, having drawn nothing.
set -u
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY ALSOFT_DRIVERS=none timeout 20 "$DESERT_BIN" >out.txt 2>&1 || status=$?
cat out.txt
[ "$status" != 124 ] || { echo "FAIL: the viewer hung without a display"; exit 1; }
[ "$status" != 0 ] || { echo "FAIL: a run that drew nothing reported success"; exit 1; }
grep -q "Kestrane: Couldn't Create Window" out.txt || { echo "FAIL: no creation failure reported"; exit 1; }
echo "ended with status $status"
