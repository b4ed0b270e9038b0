#!/usr/bin/env bash
# desert.exe under Wine on a private virtual display with a window manager, in the sample data
# set, run as a user runs it. Usage: desert_e2e.sh MODE, with DESERT_EXE, SAMPLE_DATA_EXE and
# WINE_RUN (tests/windows/wine_run.sh) in the environment.
#   play       the scene shows (a picture of many colours), pressing B is heard (Wine's
#              DirectSound plays through ALSA into a file, signed 16-bit samples: silent
#              before the press, not after), the close request ends it with status 0
#   silent     no sound device at all: it runs, B does nothing, the close request ends it with 0
#   no-display no X display: it reports the failures, does not hang, ends with status 1
set -u
mode=${1:-}
tmp=$(mktemp -d)
pids=()
viewer=""
cleanup() {
    [ -n "$viewer" ] && kill -9 "$viewer" 2>/dev/null
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -f "$tmp/viewer.log" ] && { echo "--- viewer output ---" >&2; cat "$tmp/viewer.log" >&2; }
    exit 1
}


# Sound: a private HOME whose ALSA default device writes raw samples to a file; or no Wine
# audio driver at all.
home="$tmp/home"
raw="$home/out.raw"
mkdir -p "$home"
printf 'pcm.!default { type file; slave.pcm "null"; format "raw"; file "%s" }\n' "$raw" \
    >"$home/.asoundrc"
overrides="mscoree,mshtml="
[ "$mode" = silent ] && overrides="$overrides;winealsa.drv,winepulse.drv=d"

# The Wine server keeps one desktop, on the display of the program that started it: each run
# here gets a server of its own, started on its own display (these tests run alone).
fresh_server() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
}
data="$tmp/data"

if [ "$mode" = no-display ]; then
    fresh_server
    # No sound device either: with no window the sound start-up would fail its assertion.
    overrides="$overrides;winealsa.drv,winepulse.drv=d"
    env -u DISPLAY "$WINE_RUN" "$SAMPLE_DATA_EXE" "$data" >/dev/null ||
        fail "the sample data set could not be made"
    status=0
    (cd "$data" && env -u DISPLAY -u DESERT_TEST_DISPLAY HOME="$home" \
        WINEDLLOVERRIDES="$overrides" timeout 60 "$WINE_RUN" "$DESERT_EXE") \
        >"$tmp/viewer.log" 2>&1 || status=$?
    [ "$status" != 124 ] || fail "the viewer hung without a display"
    [ "$status" = 1 ] || fail "a run that drew nothing ended with status $status, not 1"
    grep -q "Kestrane: Couldn't Create Window" "$tmp/viewer.log" ||
        fail "the creation failure was not reported on standard error"
    echo "desert.exe e2e ok (no-display: status 1)"
    exit 0
fi

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" \
    >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$tmp/display")"
unset DESERT_TEST_DISPLAY
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done
fresh_server
"$WINE_RUN" "$SAMPLE_DATA_EXE" "$data" >/dev/null || fail "the sample data set could not be made"

(cd "$data" && exec env HOME="$home" WINEDLLOVERRIDES="$overrides" "$WINE_RUN" "$DESERT_EXE") \
    >"$tmp/viewer.log" 2>&1 &
viewer=$!
window=""
for _ in $(seq 1200); do
    window=$(xdotool search --onlyvisible --name '^desert$' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    kill -0 "$viewer" 2>/dev/null || fail "desert.exe ended before its window appeared"
    sleep 0.05
done
[ -n "$window" ] || fail "no window titled desert appeared"
# Give the window manager time to take the window on before asking it for the focus.
sleep 2
wmctrl -a desert
xdotool windowactivate --sync "$window" >/dev/null 2>&1
sleep 0.5
# At (640, 150) the view is level.
xdotool mousemove 640 150
sleep 1
/usr/bin/import -window root "$tmp/shot.png" || fail "screenshot failed"
[ -n "${DESERT_E2E_SHOTS:-}" ] && cp "$tmp/shot.png" "$DESERT_E2E_SHOTS/windows-$mode.png"
colours=$(/usr/bin/convert "$tmp/shot.png" -format %k info:)
[ "$colours" -ge 5 ] || fail "the picture is flat ($colours colours)"

# The largest sample magnitude in the raw output from a byte offset on (some seconds of it).
loudest() {
    tail -c +"$(($1 + 1))" "$raw" | head -c 1500000 | od -An -v -td2 -w2 |
        awk '{v = $1 < 0 ? -$1 : $1; if (v > m) m = v} END {print m + 0}'
}
before_size=0
[ -f "$raw" ] && before_size=$(stat -c %s "$raw")
# Held for two seconds: the key is polled once per frame, and a frame of the full screen in
# software GL under Wine can take a good part of a second on a busy machine.
press_b() {
    xdotool keydown b
    sleep 2
    xdotool keyup b
    sleep 1.5
}
# Whether B's sound has reached the file, waiting up to 10 s: Wine's mixer and the ALSA file
# plugin write in periods, later on a busy machine.
heard() {
    for _ in $(seq 10); do
        [ "$(loudest "$before_size")" -ge 2000 ] && return 0
        sleep 1
    done
    return 1
}
press_b
# A press can be lost while the window manager hands over the focus: up to two more tries.
if [ "$mode" = play ]; then
    for _ in 1 2; do
        heard && break
        wmctrl -a desert
        xdotool windowactivate --sync "$window" >/dev/null 2>&1
        press_b
    done
fi
kill -0 "$viewer" 2>/dev/null || fail "desert.exe ended before its window was closed"

case "$mode" in
play)
    [ -f "$raw" ] || fail "nothing was played into the ALSA file"
    # What went out before the press is silence (the mixer streams zeros when idle).
    head -c "$before_size" "$raw" >"$tmp/before.raw"
    quiet=$(od -An -v -td2 -w2 "$tmp/before.raw" |
        awk '{v = $1 < 0 ? -$1 : $1; if (v > m) m = v} END {print m + 0}')
    after=$(loudest "$before_size")
    echo "loudest sample before B: $quiet, after: $after"
    [ "$quiet" -le 256 ] || fail "the output was not silent before B ($quiet)"
    [ "$after" -ge 2000 ] || fail "B was not heard (loudest sample $after)"
    ;;
silent)
    ! grep -q 'Assertion failed' "$tmp/viewer.log" || fail "the sound bank failed"
    [ ! -s "$raw" ] || fail "sound was played with no driver"
    ;;
*) fail "usage: desert_e2e.sh play|silent|no-display" ;;
esac

wmctrl -c desert || fail "could not send the close request"
for _ in $(seq 600); do kill -0 "$viewer" 2>/dev/null || break; sleep 0.05; done
kill -0 "$viewer" 2>/dev/null && fail "desert.exe still running 30 s after the close request"
status=0
wait "$viewer" || status=$?
viewer=""
[ "$status" = 0 ] || fail "desert.exe ended with status $status"
echo "desert.exe e2e ok ($mode: $colours colours, status 0)"
