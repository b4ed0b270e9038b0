#!/usr/bin/env bash
# SIGTERM or SIGINT ends the viewer as the close request does: status 0, and the sound device
# shut, so the wave file OpenAL Soft captures to has its sizes written (a viewer killed on the
# spot leaves 0xFFFFFFFF in them). Usage: signal_close.sh TERM|INT
source "$(dirname "$0")/lib.sh"

signal_name="${1:-TERM}"
data="$E2E_TMP/data"
capture="$E2E_TMP/capture.wav"
"$SAMPLE_DATA_BIN" "$data" >/dev/null || e2e_fail "the sample data set could not be made"
printf '[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\nfrequency=22050\n[wave]\nfile=%s\n' \
    "$capture" >"$E2E_TMP/alsoft.conf"

e2e_start_display
e2e_start_viewer "$data" ALSOFT_CONF="$E2E_TMP/alsoft.conf" ALSOFT_DRIVERS=wave
e2e_wait_window
e2e_wait_frames
[ -s "$capture" ] || e2e_fail "the sound device was not opened"

kill -s "$signal_name" "$VIEWER_PID" || e2e_fail "could not send SIG$signal_name"
e2e_wait_exit 30
[ "$VIEWER_STATUS" = 0 ] || e2e_fail "viewer ended with status $VIEWER_STATUS after SIG$signal_name"

# RIFF size: the file's length less 8.
size=$(stat -c %s "$capture")
riff=$(od -An -tu4 -j4 -N4 "$capture" | tr -d ' ')
[ "$riff" = $((size - 8)) ] || e2e_fail "capture is $size bytes but its RIFF size says $riff"
echo "signal close ok (SIG$signal_name, capture of $size bytes complete)"
