#!/usr/bin/env bash
# The demo drive of `./lindora run` (tools/demo.sh) on a copy of the default
# data, checked: the bus left its stop and stopped after a turn where it
# could not have driven straight on, the camera did not move, each door
# showed open and then closed where its leaf swings out, the engine was
# heard once started and its pitch rose with its speed, Escape ended the
# program with status 0 and shutdown released in its order.
set -euo pipefail
if [ -z "${LINDORA_E2E_INNER:-}" ]; then
    # -r: no key repeat (see tools/demo.sh).
    LINDORA_E2E_INNER=1 exec bash "$(dirname "$(readlink -f "$0")")/private_display.bash" "-screen 0 1280x1024x24 -r" bash "$0" "$@"
fi
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.bash"
e2e_setup "$1" "$2"
DEMO=$WORK/demo-out

bash "$HERE/../../tools/demo.sh" "$BIN" "$WORK" "$DEMO" >"$WORK/demo.txt" 2>&1 && STATUS=0 || STATUS=$?
cat "$WORK/demo.txt"
LOG=$DEMO/run.log
[ "$STATUS" -eq 0 ] || { tail -n 30 "$LOG" >&2; fail "the demo drive ended with status $STATUS"; }
last=$(tail -n 1 "$WORK/demo.txt")
[ "$last" = "Screenshots: $DEMO/*.png; recorded sound: $DEMO/sound.wav (stages in $DEMO/timeline.txt)" ] ||
    fail "the demo's last line does not say where its screenshots and sound are: $last"
for stage in 01-at-the-stop 02-engine-on 03-doors-open 04-doors-closed 05-indicating 06-away-from-the-stop \
             07-turning-left 08-stopped 09-chase-camera 10-driver-seat 11-outside-again; do
    [ -s "$DEMO/$stage.png" ] || fail "no screenshot $stage.png"
done

# The demo's window: at (10, 40) of the screen (no window manager), of the
# size game.xml asks for; the areas the demo watches in it. The share of
# changed pixels in one area of two shots; the spread of one area of a shot.
demo_window() { X0=10 Y0=40; read -r W H <<<"$(sed -n 's/.*Resolution x="\([0-9]*\)" y="\([0-9]*\)".*/\1 \2/p' "$WORK/game.xml")"; }
demo_window
demo_areas
share_in() {
    crop "$DEMO/$2.png" "$1" "$WORK/a.png"
    crop "$DEMO/$3.png" "$1" "$WORK/b.png"
    changed_share "$WORK/a.png" "$WORK/b.png"
}
spread_in() {
    crop "$DEMO/$2.png" "$1" "$WORK/a.png"
    spread "$WORK/a.png"
}
at_least() { awk -v v="$1" -v m="$2" 'BEGIN { exit !(v >= m) }'; }

# Moved: away from the stop, the road where the bus's bumper was is plain;
# stopped after the turn, the bus stands on the left side of the street,
# which it never reaches straight on; and the houses are as they were (the
# camera stayed put).
rear=$(spread_in "$REAR" 06-away-from-the-stop)
left=$(share_in "$LEFT_SIDE" 04-doors-closed 08-stopped)
still=$(share_in "$HOUSES" 04-doors-closed 08-stopped)
echo "where the bus's bumper was: brightness spread $rear once away; the left side of the street: $left changed once stopped; the houses: $still"
at_least 0.03 "$rear" || fail "the bus did not leave its stop (the road where it stood has a spread of $rear)"
at_least "$left" 0.05 || fail "the bus did not stop on the left side of the street ($left of it changed)"
at_least 0.02 "$still" || fail "the view changed away from the bus too ($still): the camera moved?"

# The chase view stands behind the bus wherever it drove: its middle is
# another picture than the stopped bus's seen from the start camera.
chase=$(share_in "$VIEW" 08-stopped 09-chase-camera)
echo "the chase camera's view: $chase of it changed from the start camera's"
at_least "$chase" 0.2 || fail "the chase camera showed what the start camera did ($chase changed)"

# Doors: open, each door's area differs from how it looked before; closed, it
# looks so again.
for door in FRONT_DOOR MIDDLE_DOOR; do
    opened=$(share_in "${!door}" 02-engine-on 03-doors-open)
    closed=$(share_in "${!door}" 02-engine-on 04-doors-closed)
    echo "$door: $opened of its area changed when open, $closed when closed again"
    at_least "$opened" 0.05 || fail "$door: the open door did not show ($opened)"
    at_least 0.05 "$closed" || fail "$door: the door did not show closed again ($closed)"
done

# Sound: silence before the engine starts, the engine once it idles, and a
# higher pitch at speed. OpenAL plays the engine at rpm / 1000 times its
# recorded pitch, so every frequency in it scales with the engine speed:
# sox's rough frequency (from the zero crossings of both channels mixed)
# compares two stretches without knowing the engine's own spectrum.
cat "$DEMO/timeline.txt"
at() { awk -v e="$1" '{ t = $1; $1 = ""; if (substr($0, 2) == e) { print t; exit } }' "$DEMO/timeline.txt"; }
window() {
    sox "$DEMO/sound.wav" -n remix - trim "$1" "=$2" stat 2>&1 |
        awk '/^RMS +amplitude/ { r = $3 } /^Rough +frequency/ { f = $3 } END { print r + 0, f + 0 }'
}
stop=$(at "at the stop, engine off")
idle=$(at "engine idling")
idle_end=$(at "engine idling, end")
high=$(at "high engine speed in first gear")
high_end=$(at "high engine speed in first gear, end")
[ -n "$stop" ] && [ -n "$idle" ] && [ -n "$idle_end" ] && [ -n "$high" ] && [ -n "$high_end" ] ||
    fail "the demo's timeline lacks a stage"
read -r quiet _ <<<"$(window "$(awk -v t="$stop" 'BEGIN { print (t > 2 ? t - 2 : 0) }')" "$stop")"
read -r idle_rms idle_freq <<<"$(window "$idle" "$idle_end")"
read -r high_rms high_freq <<<"$(window "$high" "$high_end")"
echo "sound: before the engine RMS $quiet; idling RMS $idle_rms at $idle_freq Hz; first gear at speed RMS $high_rms at $high_freq Hz"
at_least 0.00001 "$quiet" || fail "sound before the engine was started (RMS $quiet)"
at_least "$idle_rms" 0.0001 || fail "no engine sound once the engine was on (RMS $idle_rms)"
at_least "$high_rms" 0.0001 || fail "no engine sound at speed (RMS $high_rms)"
# Idling, the measure holds within 2 %; 15 % up is an engine past 690 rpm.
awk -v h="$high_freq" -v i="$idle_freq" 'BEGIN { exit !(i > 0 && h >= 1.15 * i) }' ||
    fail "the engine's pitch did not rise with its speed ($idle_freq Hz idling, $high_freq Hz at speed)"

check_shutdown "$LOG"

echo "PASS"
