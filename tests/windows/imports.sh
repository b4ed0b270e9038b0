#!/usr/bin/env bash
# Each program runs on a bare Windows: it imports only DLLs that every Windows has (no
# mingw, C++ runtime, SDL or OpenAL DLL to ship beside it).
# Usage: imports.sh OBJDUMP PROGRAM.exe...
set -uo pipefail
objdump=$1
shift
allowed='^(kernel32|user32|gdi32|opengl32|glu32|dsound|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\.dll$'
status=0
for program in "$@"; do
    dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
    [ -n "$dlls" ] || { echo "$program: no imports found" >&2; status=1; continue; }
    for dll in $dlls; do
        if ! [[ $dll =~ $allowed ]]; then
            echo "$(basename "$program") imports $dll, which a bare Windows lacks" >&2
            status=1
        fi
    done
    echo "$(basename "$program"): $(echo $dlls)"
done
exit $status
