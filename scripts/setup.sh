#!/usr/bin/env bash
# Installs what is missing on a Debian machine: what building and running the programs needs,
# and with --test also what the tests, the sanitizer build and the benchmarks need.
set -euo pipefail

# Building the viewer and its tools, and running them the way scripts/run.sh does (on a
# virtual display when there is no real one, with a screenshot).
run_packages=(
    build-essential cmake pkg-config
    libsdl2-dev libsdl2-image-dev libopenal-dev libopenal1 libx11-dev
    libgl-dev libglu1-mesa-dev libgl1-mesa-dri
    xvfb xauth openbox wmctrl xdotool x11-utils imagemagick
)
# The tests: GoogleTest, Google Benchmark, clang for the sanitizer and fuzz build (its
# runtime package follows the installed clang, see below), the window-system tools of the
# end-to-end tests, and what the install and package test runs.
test_packages=(
    googletest libgtest-dev libbenchmark-dev clang
    procps dpkg-dev file man-db
    mingw-w64 g++-mingw-w64-x86-64 wine wine64
)

case "${1:-}" in
    "") wanted=("${run_packages[@]}") ;;
    --test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
    *)
        echo "usage: scripts/setup.sh [--test]" >&2
        exit 2
        ;;
esac

sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"
updated=""

install_missing() {
    local missing=() package status
    for package in "$@"; do
        status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
        [ "$status" = "install ok installed" ] || missing+=("$package")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if [ -z "$updated" ]; then
        $sudo apt-get update -qq
        updated=1
    fi
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

install_missing "${wanted[@]}"

if [ "${1:-}" = "--test" ]; then
    # The sanitizer and fuzzer runtimes of the clang that is installed, whatever its version.
    major=$(clang -dumpversion | cut -d. -f1)
    install_missing "libclang-rt-$major-dev"
fi
