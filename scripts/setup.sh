#!/usr/bin/env bash
# Installs what the build, the viewer and the tests need on a Debian machine, if missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config clang libclang-rt-14-dev
    libsdl2-dev libsdl2-image-dev libopenal-dev libopenal1 libx11-dev
    libgl-dev libglu1-mesa-dev libgl1-mesa-dri
    googletest libgtest-dev libbenchmark-dev
    xvfb xauth openbox xdotool wmctrl x11-utils imagemagick procps
    mingw-w64 g++-mingw-w64-x86-64 wine wine64
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" = 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
