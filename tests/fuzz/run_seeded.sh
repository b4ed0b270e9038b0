#!/usr/bin/env bash
# Runs a fuzz target on a corpus seeded from the sample data set.
# Usage: run_seeded.sh FUZZER SAMPLE_DATA_BIN CORPUS_DIR "SEED_FILES" FUZZER_ARGS...
# SEED_FILES names files of the sample set (space separated) copied into a fresh corpus.
set -u
fuzzer="$1" sample="$2" corpus="$3" seeds="$4"
shift 4
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$sample" "$data" >/dev/null || { echo "the sample data set could not be made" >&2; exit 1; }
rm -rf "$corpus" && mkdir -p "$corpus"
for name in $seeds; do
    cp "$data/$name" "$corpus/" || exit 1
done
exec "$fuzzer" "$@" "$corpus"
