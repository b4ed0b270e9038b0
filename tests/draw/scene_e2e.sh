#!/usr/bin/env bash
# The real viewer with the sample data set on a private X server: the first picture shows the
# scene (not one flat colour), pictures a few frames apart differ (the character's animation
# and the arm's sway run on their own), and a rotation key held and released leaves the
# picture turned for good. Needs DESERT_BIN, X_CLOSE_BIN and SAMPLE_DATA_BIN.
# With DESERT_E2E_SHOTS naming a folder, the screenshots are kept there for a look.
source "$(dirname "$0")/../e2e/lib.sh"

shots="${DESERT_E2E_SHOTS:-$E2E_TMP/shots}"
mkdir -p "$shots"
data="$E2E_TMP/data"
"$SAMPLE_DATA_BIN" "$data" >/dev/null || e2e_fail "the sample data set could not be made"

e2e_start_display
e2e_start_viewer "$data" ALSOFT_DRIVERS=null
e2e_wait_window

# The start view, before the pointer ever moves: a picture with many colours, once the
# scene is loaded (60 s at most).
colours=0
until=$((SECONDS + 60))
while [ "$SECONDS" -lt "$until" ]; do
    e2e_screenshot "$shots/start.png"
    colours=$(e2e_colour_count "$shots/start.png")
    [ "$colours" -ge 200 ] && break
done
[ "$colours" -ge 200 ] || e2e_fail "the start picture has only $colours colours"

# Some frames later the character and the arm have moved (60 s at most for them to come).
moved=0
until=$((SECONDS + 60))
while [ "$SECONDS" -lt "$until" ]; do
    e2e_screenshot "$shots/start_later.png"
    moved=$(e2e_differing_pixels "$shots/start.png" "$shots/start_later.png")
    [[ "$moved" =~ ^[0-9.e+]+$ ]] || e2e_fail "cannot compare screenshots: $moved"
    [[ "$moved" == *e+* ]] && break  # a million or more
    [ "$moved" -gt 100 ] && break
done
[[ "$moved" == *e+* ]] || [ "$moved" -gt 100 ] ||
    e2e_fail "only $moved pixels changed between two frames"

# Give the pointer a known place: at (640, 150) the view is level (look height 0). Any key
# or pointer event may hand the viewer the pointer's position, so it is set before any key.
xdotool mousemove 640 150

# The lower left of the level view is bare ground, which neither the animation nor the sway
# reaches: once the pointer's move has been drawn it stays put from frame to frame until a
# key transform turns the picture (60 s at most for the move to show).
ground="360x260+0+740"
still=unknown
until=$((SECONDS + 60))
while [ "$SECONDS" -lt "$until" ]; do
    e2e_screenshot "$shots/level.png"
    sleep 0.2
    e2e_screenshot "$shots/level_later.png"
    still=$(e2e_differing_pixels "$shots/level.png" "$shots/level_later.png" "$ground")
    [ "$still" = 0 ] && break
done
[ "$still" = 0 ] || e2e_fail "the bare ground kept changing by itself ($still pixels)"
ground_colours=$(/usr/bin/convert "$shots/level.png" -crop "$ground" +repage -format %k info:)
[ "$ground_colours" -ge 50 ] || e2e_fail "the probed ground is not textured ground"

# Q turns the picture 10 degrees about the vertical per frame held. A hold that happens to
# last a multiple of 36 frames ends where it began, so a few tries are allowed; a key that does
# nothing fails them all.
turned=0
for try in 1 2 3; do
    # Held until a frame shows the turn (60 s at most), however slowly frames come.
    xdotool keydown q
    until=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$until" ]; do
        e2e_screenshot "$shots/turning.png"
        [ "$(e2e_differing_pixels "$shots/level.png" "$shots/turning.png" "$ground")" != 0 ] && break
    done
    xdotool keyup q
    sleep 0.5
    e2e_screenshot "$shots/turned.png"
    turned=$(e2e_differing_pixels "$shots/level.png" "$shots/turned.png" "$ground")
    [ "$turned" -gt 1000 ] && break
done
[ "$turned" -gt 1000 ] || e2e_fail "holding Q did not turn the picture ($turned pixels)"

# Released, the turn stays: the picture does not go back to the level view, and it no
# longer turns (what still changes there, the walking figure once the turn brought it into
# the probed region, is far less than the turn changed).
sleep 0.5
e2e_screenshot "$shots/turned_later.png"
kept=$(e2e_differing_pixels "$shots/level.png" "$shots/turned_later.png" "$ground")
[ "$kept" -gt 1000 ] || e2e_fail "the picture went back after Q was released ($kept pixels)"
after=$(e2e_differing_pixels "$shots/turned.png" "$shots/turned_later.png" "$ground")
[ $((after * 2)) -lt "$turned" ] ||
    e2e_fail "the picture kept turning after Q was released ($after of $turned pixels)"

e2e_close
e2e_wait_exit 30
[ "$VIEWER_STATUS" = 0 ] || e2e_fail "viewer ended with status $VIEWER_STATUS"
echo "scene ok: $colours colours, $moved pixels of motion, $turned pixels turned"
