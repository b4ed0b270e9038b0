#!/usr/bin/env bash
# The platform contract: one table of cases run against the probe program
# (tests/contract/contract_main.cpp) linked with a real backend, on a private X server.
#
# Usage: contract.sh [--wm] [--runner "PREFIX"] PROGRAM
#   --wm               run openbox on the X server (close with wmctrl); without it the server
#                      is bare (close with the WM_DELETE_WINDOW message that x_close sends)
#   --runner "PREFIX"  command words put before PROGRAM (for example "wine"); may be empty
# Environment:
#   X_CLOSE_BIN     the x_close tool (needed on a bare server)
#   CONTRACT_WAIT   seconds to wait for each expected line (default 30)
#   CONTRACT_SKIP   rows not to run, "NAME=REASON;NAME=REASON"; a row's NAME is its kind and
#                   its input joined by "." with spaces as "_", e.g. "size.640_480", "key.Up"
#
# Table rows: KIND | INPUT | EXPECTED. The program's output may end its lines with CR-LF.
#   open   NAME MODE   runs "PROGRAM open NAME MODE" in the fixture folder; EXPECTED is its line
#   start  -           starts the window run; EXPECTED comes first among what it prints
#   then   -           EXPECTED follows the line matched by the row before, without a new action
#   key    XKEY        presses XKEY (an xdotool key name) then releases it; EXPECTED is the
#                      virtual-key code: the press must give "keydown VK" and "held VK", the
#                      release "keyup VK" and "released VK", and neither another key's lines
#   mouse  X Y         moves the pointer to X, Y on the screen (the window covers it)
#   size   W H         resizes the window to W x H
#   close  -           sends the close request
#   exit   -           EXPECTED is the window run's exit status
set -u

read -r -d '' TABLE <<'EOF'
# kind | input              | expected
open   | exact.txt rb       | opened exact name
open   | MIXED.TXT rb       | opened other case
open   | sub/inner.TXT rb   | opened other case in a folder
open   | missing.txt rb     | null
open   | sub rb             | null
open   | readonly.txt rb    | opened read-only file
start  | -                  | context made
then   | -                  | window ready
key    | Left               | 0x25
key    | Right              | 0x27
key    | Down               | 0x28
key    | Up                 | 0x26
key    | a                  | 0x41
key    | q                  | 0x51
key    | w                  | 0x57
key    | z                  | 0x5A
key    | i                  | 0x49
key    | o                  | 0x4F
key    | p                  | 0x50
key    | k                  | 0x4B
key    | l                  | 0x4C
key    | m                  | 0x4D
key    | f                  | 0x46
key    | v                  | 0x56
key    | b                  | 0x42
key    | c                  | 0x43
key    | y                  | 0x59
key    | t                  | 0x54
key    | r                  | 0x52
key    | j                  | 0x4A
key    | n                  | 0x4E
mouse  | 300 45             | mouse 300 45
mouse  | 7 1000             | mouse 7 1000
mouse  | 1279 1023          | mouse 1279 1023
size   | 640 480            | size 640 480
close  | -                  | close
then   | -                  | destroy
then   | -                  | quit
then   | -                  | loop ended
exit   | -                  | 0
EOF

wm=""
runner=()
program=""
while [ $# -gt 0 ]; do
    case "$1" in
        --wm) wm=yes ;;
        --runner)
            shift
            read -ra runner <<<"${1:-}"
            ;;
        *) program="$1" ;;
    esac
    shift
done
[ -n "$program" ] || { echo "usage: contract.sh [--wm] [--runner PREFIX] PROGRAM" >&2; exit 2; }
[ -e "$program" ] || { echo "no program $program" >&2; exit 2; }
program=$(realpath "$program")
wait_limit=${CONTRACT_WAIT:-30}

tmp=$(mktemp -d)
pids=()
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL $row_name: $*"
    failures=$((failures + 1))
    return 1
}

# The fixture folder the program runs in.
files="$tmp/files"
mkdir -p "$files/sub"
echo "exact name" >"$files/exact.txt"
echo "other case" >"$files/Mixed.txt"
echo "other case in a folder" >"$files/sub/Inner.txt"
echo "read-only file" >"$files/readonly.txt"
chmod 444 "$files/readonly.txt"

# ---- the window run -------------------------------------------------------------------------

out="$tmp/out.txt"
app_win=""
matched=0  # output line number of the last line a row matched

# The program's output from line $1 + 1 on, without carriage returns.
lines_after() {
    tail -n +"$(($1 + 1))" "$out" 2>/dev/null | tr -d '\r'
}
line_count() {
    tr -d '\r' <"$out" 2>/dev/null | wc -l
}

# Waits for line $2 after output line $1; sets `matched` to its number. Fails early when
# the program has ended or when a line matching the extended pattern $3 (if given) but not
# the pattern $4 shows first.
expect_line() {
    local from="$1" want="$2" wrong="${3:-}" allowed="${4:-^$}" i n seen other
    for ((i = 0; i < wait_limit * 20; i++)); do
        seen=$(lines_after "$from")  # one snapshot for both looks
        n=$(grep -n -x -F -m1 -- "$want" <<<"$seen" | cut -d: -f1)
        if [ -n "$n" ]; then
            matched=$((from + n))
            return 0
        fi
        other=$([ -n "$wrong" ] && grep -x -E -- "$wrong" <<<"$seen" |
            grep -v -x -E -- "$allowed" | head -n1)
        if [ -n "$other" ]; then
            fail "expected \"$want\", got: $other"
            return 1
        fi
        if [ -n "$app_pid" ] && ! kill -0 "$app_pid" 2>/dev/null; then
            # One last look: the line may have come just before the end.
            lines_after "$from" | grep -q -x -F -- "$want" && continue
            fail "the program ended before printing \"$want\""
            return 1
        fi
        sleep 0.05
    done
    fail "no \"$want\" within ${wait_limit}s"
    return 1
}

start_display() {
    local display_file="$tmp/display" i
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$display_file" \
        >/dev/null 2>&1 &
    pids+=($!)
    for ((i = 0; i < wait_limit * 20; i++)); do
        [ -s "$display_file" ] && break
        sleep 0.05
    done
    [ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
    DISPLAY=":$(head -n1 "$display_file")"
    export DISPLAY
    [ -n "$wm" ] || return 0
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    for ((i = 0; i < wait_limit * 20; i++)); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.05
    done
    echo "openbox did not start" >&2
    exit 1
}

start_program() {
    (cd "$files" && exec "${runner[@]}" "$program") >"$out" 2>"$tmp/err.txt" &
    app_pid=$!
}

# The window's X id, once it is on screen with the keyboard focus.
window_gone=""
find_window() {
    [ -n "$app_win" ] && return 0
    [ -z "$window_gone" ] || { fail "no window to act on"; return 1; }
    window_gone=yes
    local i focus
    for ((i = 0; i < wait_limit * 20; i++)); do
        app_win=$(xdotool search --onlyvisible --name '^desert$' 2>/dev/null | head -n1)
        [ -n "$app_win" ] && break
        sleep 0.05
    done
    [ -n "$app_win" ] || { fail "no window titled desert on screen"; return 1; }
    for ((i = 0; i < wait_limit * 20; i++)); do
        focus=$(xdotool getwindowfocus 2>/dev/null)
        [ "$focus" = "$app_win" ] && { window_gone=""; return 0; }
        sleep 0.05
    done
    fail "the window never got the keyboard focus (focus: $focus)"
    return 1
}

press_key() {
    local xkey="$1" vk="$2" mark
    # Lines about any other key, while this one goes down or up, are wrong.
    local other="(keydown|keyup|held|released) 0x.*" mine="[a-z]+ $vk"
    find_window || return
    mark=$(line_count)
    xdotool keydown "$xkey" || { fail "xdotool keydown $xkey failed"; return; }
    expect_line "$mark" "keydown $vk" "$other" "$mine" &&
        expect_line "$mark" "held $vk" "$other" "$mine"
    mark=$(line_count)
    xdotool keyup "$xkey" || { fail "xdotool keyup $xkey failed"; return; }
    expect_line "$mark" "keyup $vk" "$other" "$mine" &&
        expect_line "$mark" "released $vk" "$other" "$mine"
}

send_close() {
    find_window || return
    if [ -n "$wm" ]; then
        wmctrl -c desert || fail "wmctrl could not close the window"
    else
        "${X_CLOSE_BIN:?X_CLOSE_BIN names the x_close tool}" "$app_win" ||
            fail "x_close could not send the close request"
    fi
}

check_exit() {
    local want="$1" i status
    for ((i = 0; i < wait_limit * 20; i++)); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$app_pid" 2>/dev/null; then
        fail "the program still runs ${wait_limit}s after the loop should have ended"
        return
    fi
    wait "$app_pid"
    status=$?
    app_pid=""
    [ "$status" = "$want" ] || fail "exit status $status, expected $want"
}

# ---- the table ------------------------------------------------------------------------------

skip_reason() {
    local entry
    IFS=';' read -ra entries <<<"${CONTRACT_SKIP:-}"
    for entry in "${entries[@]}"; do
        [ "${entry%%=*}" = "$1" ] && { echo "${entry#*=}"; return 0; }
    done
    return 1
}

trim() {
    local s="$1"
    s="${s#"${s%%[![:space:]]*}"}"
    echo "${s%"${s##*[![:space:]]}"}"
}

# Every run, file cases included, gets the display (some backends want one to start at all).
start_display
rows=0
skipped=0
while IFS='|' read -r kind input expected; do
    kind=$(trim "$kind")
    [ -z "$kind" ] || [ "${kind:0:1}" = "#" ] && continue
    input=$(trim "$input")
    expected=$(trim "$expected")
    row_name="$kind.${input// /_}"
    rows=$((rows + 1))
    if reason=$(skip_reason "$row_name"); then
        echo "SKIP $row_name: $reason"
        skipped=$((skipped + 1))
        continue
    fi
    before=$failures
    case "$kind" in
        open)
            read -r name mode <<<"$input"
            got=$(cd "$files" && timeout "$wait_limit" "${runner[@]}" "$program" open "$name" \
                "$mode" 2>"$tmp/open_err.txt" | tr -d '\r')
            [ "$got" = "$expected" ] || fail "open $name $mode printed \"$got\", expected \"$expected\""
            ;;
        start)
            start_program
            expect_line 0 "$expected"
            ;;
        then) expect_line "$matched" "$expected" ;;
        key) press_key "$input" "$expected" ;;
        mouse)
            mark=$(line_count)
            read -ra xy <<<"$input"
            find_window && { xdotool mousemove "${xy[@]}" || fail "xdotool mousemove failed"; } &&
                expect_line "$mark" "$expected"
            ;;
        size)
            mark=$(line_count)
            read -ra wh <<<"$input"
            find_window &&
                { xdotool windowsize "$app_win" "${wh[@]}" || fail "xdotool windowsize failed"; } &&
                expect_line "$mark" "$expected"
            ;;
        close)
            mark=$(line_count)
            send_close && expect_line "$mark" "$expected"
            ;;
        exit) check_exit "$expected" ;;
        *) fail "unknown kind $kind" ;;
    esac
    [ "$failures" = "$before" ] && echo "ok   $row_name"
done <<<"$TABLE"

if [ "$failures" -gt 0 ]; then
    echo "--- program output ---"
    tr -d '\r' <"$out" 2>/dev/null
    echo "--- program errors ---"
    cat "$tmp/err.txt" 2>/dev/null
    echo "$failures of $rows rows failed"
    exit 1
fi
echo "$((rows - skipped)) rows passed, $skipped skipped"
