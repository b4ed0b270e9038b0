#!/usr/bin/env bash
# Cross-builds the Windows programs and tests with mingw-w64 into build-windows/ and runs the
# tests under Wine, in a Wine prefix made afresh inside build-windows/ for this run. Tests
# that need a display start their own virtual ones. Called by scripts/test.sh.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

cmake -S . -B build-windows --toolchain cmake/mingw-w64.cmake -DDESERT_WERROR=ON -DDESERT_TESTS=ON >/dev/null ||
    exit 1
cmake --build build-windows -j"$jobs" || exit 1

export WINEPREFIX="$root/build-windows/wine-prefix"
# The contract's run on a bare X server uses a second prefix beside it (see wine_run.sh).
rm -rf "$WINEPREFIX" "$WINEPREFIX-unmanaged"
status=0
ctest --test-dir build-windows -j"$jobs" --output-on-failure || status=1
# Wine's server lingers a few seconds after its last program; end it with the run.
wineserver -k 2>/dev/null || true
WINEPREFIX="$WINEPREFIX-unmanaged" wineserver -k 2>/dev/null || true
exit $status
