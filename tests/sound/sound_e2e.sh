#!/usr/bin/env bash
# The real viewer on a private X server with OpenAL Soft writing what it plays to a file.
# Usage: sound_e2e.sh play|silent|nodisplay (DESERT_BIN, X_CLOSE_BIN and WAVE_TOOL in the
# environment)
#   play    holding B plays "attack1.wav": its samples are in the captured output, and the
#           viewer closes with status 0
#   silent  with no sound driver the viewer runs silent, B does nothing, and it closes with 0
#   nodisplay  a sound driver but no display: the window cannot be made, the sound bank is
#           not started, and the run ends with status 1 without a sound report
source "$(dirname "$0")/../e2e/lib.sh"

mode="${1:-}"
data="$E2E_TMP/data"
capture="$E2E_TMP/capture.wav"
mkdir -p "$data"
# Nothing but the wave file: the viewer draws zeros for the missing meshes and images.
"$WAVE_TOOL" make "$data/attack1.wav" 0.4 5 || e2e_fail "cannot make the wave file"

case "$mode" in
    play)
        printf '[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\nfrequency=22050\n[wave]\nfile=%s\n' \
            "$capture" >"$E2E_TMP/alsoft.conf"
        sound_env=(ALSOFT_CONF="$E2E_TMP/alsoft.conf" ALSOFT_DRIVERS=wave) ;;
    silent)
        sound_env=(ALSOFT_CONF=/dev/null ALSOFT_DRIVERS=no-such-driver) ;;
    nodisplay)
        printf '[general]\ndrivers=wave\n[wave]\nfile=%s\n' "$capture" >"$E2E_TMP/alsoft.conf"
        status=0
        (cd "$data" && env -u DISPLAY -u WAYLAND_DISPLAY ALSOFT_CONF="$E2E_TMP/alsoft.conf" \
            ALSOFT_DRIVERS=wave timeout 20 "$DESERT_BIN") >"$E2E_TMP/viewer.log" 2>&1 || status=$?
        [ "$status" = 1 ] || e2e_fail "viewer without a display ended with status $status"
        ! grep -q 'Assertion failed' "$E2E_TMP/viewer.log" || e2e_fail "the sound bank failed"
        grep -q "Couldn't Create Window" "$E2E_TMP/viewer.log" ||
            e2e_fail "the window's failure was not reported"
        echo "sound e2e ok ($mode)"
        exit 0 ;;
    *) e2e_fail "usage: sound_e2e.sh play|silent|nodisplay" ;;
esac

e2e_start_display --wm
e2e_start_viewer "$data" "${sound_env[@]}"
e2e_wait_window
xdotool windowactivate --sync "$VIEWER_WIN" || e2e_fail "cannot focus the viewer"
sleep 0.3
# Held over several frames: slot 0 has one buffer, played again while it sounds.
xdotool keydown b
sleep 0.3
xdotool keyup b
sleep 0.8
kill -0 "$VIEWER_PID" 2>/dev/null || e2e_fail "viewer ended before its window was closed"

e2e_close
e2e_wait_exit 30
[ "$VIEWER_STATUS" = 0 ] || e2e_fail "viewer ended with status $VIEWER_STATUS"

case "$mode" in
    play)
        "$WAVE_TOOL" check "$capture" "$data/attack1.wav" ||
            e2e_fail "the wave file's samples are not in the captured output" ;;
    silent)
        ! grep -q 'Assertion failed' "$E2E_TMP/viewer.log" || e2e_fail "the sound bank failed"
        [ ! -e "$capture" ] || e2e_fail "output was captured without a driver" ;;
esac
echo "sound e2e ok ($mode)"
