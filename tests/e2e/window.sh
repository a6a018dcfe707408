#!/usr/bin/env bash
# The window a player expects: F12 writes a screenshot of the window into
# the data folder's output folder; the window can be resized (the next
# screenshot has the new size and the picture fills it) and F11 takes it to
# full screen and back.
set -euo pipefail
if [ -z "${LINDORA_E2E_INNER:-}" ]; then
    LINDORA_E2E_INNER=1 exec bash "$(dirname "$(readlink -f "$0")")/private_display.bash" "-screen 0 1280x1024x24" bash "$0" "$@"
fi
. "$(dirname "$0")/lib.bash"
e2e_setup "$1" "$2"

# size_of PNG: "WxH".
size_of() { identify -format '%wx%h' "$1"; }
# window_size: the simulator window's "WxH" as the X server has it.
window_size() { xdotool getwindowgeometry --shell "$WID" | awk -F= '/^WIDTH/{w=$2} /^HEIGHT/{h=$2} END{print w "x" h}'; }
# shots_taken N SECONDS: waits until the output folder holds N screenshots.
shots_taken() {
    local i
    for ((i = 0; i < $2 * 5; i++)); do
        [ "$(find "$WORK/output" -name 'screenshot-*.png' 2>/dev/null | wc -l)" -ge "$1" ] && return 0
        sleep 0.2
    done
    cat "$LOG" >&2
    fail "no screenshot number $1 in output/ within $2 s"
}
# resized_to WxH SECONDS: waits until the window has that size.
resized_to() {
    local i
    for ((i = 0; i < $2 * 5; i++)); do
        [ "$(window_size)" = "$1" ] && return 0
        sleep 0.2
    done
    fail "the window is $(window_size), not $1"
}

e2e_start
wait_for_window "^Lindora \| FPS: [0-9]+$" 180
press F12
shots_taken 1 30
first=$(find "$WORK/output" -name 'screenshot-*.png' | sort | head -n 1)
[ "$(size_of "$first")" = "1024x768" ] || fail "the screenshot is $(size_of "$first"), not the window's 1024x768"
# A drawn frame, not an empty buffer: the sky above, the street below.
colours=$(convert "$first" -scale 8x8! -unique-colors -format '%k' info:)
[ "$colours" -gt 8 ] || fail "the screenshot is nearly blank ($colours colours)"

xdotool windowsize "$WID" 900 400
resized_to 900x400 30
sleep 2
press F12
shots_taken 2 30
second=$(find "$WORK/output" -name 'screenshot-*.png' | sort | tail -n 1)
[ "$(size_of "$second")" = "900x400" ] || fail "after the resize the screenshot is $(size_of "$second"), not 900x400"
# The picture fills the new size: its right and top edges are drawn, not
# left as the cleared background.
edge=$(convert "$second" -crop 20x400+880+0 -scale 1x1! -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
[ "$edge" != "0 0 0" ] || fail "the right edge of the resized window is black"

press F11
resized_to 1280x1024 30
press F11
resized_to 900x400 30

press Escape
wait_for_exit 60
[ "$STATUS" -eq 0 ] || { cat "$LOG" >&2; fail "exit status $STATUS"; }
grep -q '^Screenshot: output/screenshot-' "$LOG" || fail "no log line names the screenshot"
echo "PASS: screenshots, resizing and full screen"
