#!/usr/bin/env bash
# Builds and runs every test: once with gcc, once with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (with the fuzz targets). Tests that need a display share one
# virtual display started here; the window-system tests start private ones.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh --test || exit 1

log=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$log" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$log" ] && break; sleep 0.05; done
[ -s "$log" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DESERT_TEST_DISPLAY=":$(head -n1 "$log")"

jobs=$(nproc)
status=0

cmake -S . -B build -DDESERT_WERROR=ON -DDESERT_TESTS=ON -DDESERT_BENCH=ON >/dev/null || exit 1
cmake --build build -j"$jobs" || exit 1

CC=clang CXX=clang++ cmake -S . -B build-san -DDESERT_WERROR=ON -DDESERT_SANITIZE=ON \
    -DDESERT_FUZZ=ON -DDESERT_TESTS=ON -DDESERT_BENCH=OFF >/dev/null || exit 1
cmake --build build-san -j"$jobs" || exit 1

echo "== sanitizer build (clang, address + undefined) =="
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-san -j"$jobs" --output-on-failure || status=1

echo "== gcc build =="
ctest --test-dir build -j"$jobs" --output-on-failure || status=1

echo "== Windows build (mingw-w64, under Wine) =="
scripts/test_windows.sh || status=1
exit $status
