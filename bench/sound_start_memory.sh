#!/usr/bin/env bash
# The sound bank's start-up with a large wave file: time and peak resident memory.
# Usage: sound_start_memory.sh SOUND_START SAMPLE_DATA [DATA_BYTES]
#   SOUND_START   the sound_start program (bench/sound_start.cpp)
#   SAMPLE_DATA   the desert-sample-data program
#   DATA_BYTES    the large wave's sample bytes (default 66,150,000: 100 minutes at 11,025 Hz)
# Runs the start-up twice on OpenAL Soft's null output: in the sample data set as written
# (the usual figure), then with its attack1.wav replaced by a plain 8-bit mono wave of
# DATA_BYTES bytes of noise. Prints both and how far the large run's peak lies above the
# usual one, in units of the wave's data size.
set -euo pipefail
start_bin=$(readlink -f "${1:?usage: sound_start_memory.sh SOUND_START SAMPLE_DATA [DATA_BYTES]}")
sample_bin=$(readlink -f "${2:?usage: sound_start_memory.sh SOUND_START SAMPLE_DATA [DATA_BYTES]}")
bytes=${3:-66150000}

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$sample_bin" "$dir/usual" >/dev/null
cp -r "$dir/usual" "$dir/large"

# Four bytes, little-endian.
le32() {
    local v=$1
    printf "\\x$(printf %02x $((v & 255)))\\x$(printf %02x $((v >> 8 & 255)))"
    printf "\\x$(printf %02x $((v >> 16 & 255)))\\x$(printf %02x $((v >> 24 & 255)))"
}
{
    printf 'RIFF'; le32 $((36 + bytes)); printf 'WAVEfmt '; le32 16
    printf '\x01\x00\x01\x00'; le32 11025; le32 11025; printf '\x01\x00\x08\x00'
    printf 'data'; le32 "$bytes"
    head -c "$bytes" /dev/urandom
} >"$dir/large/attack1.wav"

export ALSOFT_DRIVERS=null ALSOFT_CONF=/dev/null
run() {
    local out
    out=$("$start_bin" "$dir/$1") || { echo "sound start-up failed in $1: $out" >&2; exit 1; }
    echo "$out"
}
usual=$(run usual)
large=$(run large)
echo "usual wave ($(stat -c %s "$dir/usual/attack1.wav") bytes): $usual"
echo "large wave ($bytes sample bytes): $large"
peak() { sed -n 's/.* peak_kib=\([0-9]*\).*/\1/p' <<<"$1"; }
awk -v u="$(peak "$usual")" -v l="$(peak "$large")" -v b="$bytes" 'BEGIN {
    printf "peak above the usual: %.1f MiB = %.2f x the wave data size\n",
           (l - u) / 1024, (l - u) * 1024 / b }'
