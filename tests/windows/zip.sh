#!/usr/bin/env bash
# cpack -G ZIP in the build folder makes desert-<version>-windows.zip holding the four
# programs, stripped, and the README.
# Usage: zip.sh BUILD_DIR VERSION OBJDUMP
set -uo pipefail
build=$1 version=$2 objdump=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G ZIP -B "$out" >/dev/null) || { echo "cpack failed" >&2; exit 1; }
zip="$out/desert-$version-windows.zip"
[ -f "$zip" ] || { echo "no $(basename "$zip"); made: $(ls "$out")" >&2; exit 1; }
mkdir "$out/unpacked"
unzip -q "$zip" -d "$out/unpacked" || exit 1
folder="$out/unpacked/desert-$version-windows"
status=0
for file in desert.exe desert-sample-data.exe desert-inspect.exe desert-shapes.exe README.md; do
    [ -s "$folder/$file" ] || { echo "the zip lacks $file" >&2; status=1; continue; }
    case $file in
    *.exe)
        if "$objdump" -h "$folder/$file" | grep -q '\.debug_'; then
            echo "$file is not stripped" >&2
            status=1
        fi
        ;;
    esac
done
extra=$(ls "$folder" | grep -vxE 'desert(-sample-data|-inspect|-shapes)?\.exe|README\.md')
[ -z "$extra" ] || { echo "unexpected files in the zip: $extra" >&2; status=1; }
[ $status = 0 ] && echo "$(basename "$zip"): $(ls "$folder" | tr '\n' ' ')"
exit $status
