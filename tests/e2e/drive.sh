#!/usr/bin/env bash
# The demo drive of `./lindora run` (tools/demo.sh) on a copy of the default
# data, checked: line 1 was driven, the bus pulled up at its first stop
# where people boarded (they moved on the pavement while it stood) and at
# its second, where people got off; the line's display and the door lamp
# showed; the engine was heard once started and its pitch rose as the bus
# got under way; Escape ended the program with status 0 and shutdown released
# in its order.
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
for stage in 01-the-line 02-autopilot 03-at-the-first-stop 04-boarding 05-on-the-way 06-at-the-second-stop \
             07-getting-off 08-leaving-the-second-stop; do
    [ -s "$DEMO/$stage.png" ] || fail "no screenshot $stage.png"
done

# The demo's window: at (10, 40) of the screen (no window manager), of the
# size game.xml asks for; the areas the demo watches in it.
demo_window() { X0=10 Y0=40; read -r W H <<<"$(sed -n 's/.*Resolution x="\([0-9]*\)" y="\([0-9]*\)".*/\1 \2/p' "$WORK/game.xml")"; }
demo_window
line_areas
share_in() {
    crop "$DEMO/$2.png" "$1" "$WORK/a.png"
    crop "$DEMO/$3.png" "$1" "$WORK/b.png"
    changed_share "$WORK/a.png" "$WORK/b.png"
}
at_least() { awk -v v="$1" -v m="$2" 'BEGIN { exit !(v >= m) }'; }
# The share of an area's pixels in a colour: white (text) or amber (a lit lamp).
white_in() { crop "$DEMO/$2.png" "$1" "$WORK/a.png"; convert "$WORK/a.png" -fx "(r>0.85&&g>0.85&&b>0.85)?1:0" -format "%[fx:mean]" info:; }
amber_in() { crop "$DEMO/$2.png" "$1" "$WORK/a.png"; convert "$WORK/a.png" -fx "(r>0.8&&g>0.5&&g<0.85&&b<0.3)?1:0" -format "%[fx:mean]" info:; }

# What the line did, as it said it: the first stop served with people
# getting on, the second with people getting off.
grep -Eq "^Line 1 to Market Street: 9 stops" "$LOG" || fail "line 1 was not started"
grep -Eq "^Line 1: at Market Street at .*, the front door 0\.[0-9]+ m from its mark, doors open$" "$LOG" ||
    fail "the bus did not stand at the first stop with its front door within a metre of its mark"
first=$(sed -n 's/^Line 1: left Market Street at .*, \([0-9]*\) on, \([0-9]*\) off, .*/\1/p' "$LOG")
second=$(sed -n 's/^Line 1: left West Gate at .*, \([0-9]*\) on, \([0-9]*\) off, .*/\2/p' "$LOG")
echo "first stop: ${first:-?} got on; second stop: ${second:-?} got off"
[ -n "$first" ] && [ "$first" -ge 1 ] || fail "nobody got on at the first stop"
[ -n "$second" ] && [ "$second" -ge 1 ] || fail "nobody got off at the second stop"

# The pictures: the line's display in its corner; the door lamp lit at the
# first stop; the people on the pavement moving while the bus stood there;
# the bus on its way afterwards.
board=$(white_in "$BOARD" 03-at-the-first-stop)
lamp=$(amber_in "$LAMPS" 03-at-the-first-stop)
people=$(share_in "$PAVEMENT" 03-at-the-first-stop 04-boarding)
moved=$(share_in "$VIEW" 04-boarding 05-on-the-way)
echo "line display: $board white; door lamp: $lamp amber; pavement while boarding: $people changed; view once under way: $moved changed"
at_least "$board" 0.02 || fail "the line's display did not show ($board of its corner white)"
at_least "$lamp" 0.002 || fail "the door lamp was not lit at the stop ($lamp amber)"
at_least "$people" 0.005 || fail "nobody moved on the pavement while the bus stood at the stop ($people changed)"
at_least "$moved" 0.2 || fail "the view from the driver's seat did not change once under way ($moved)"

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
stop=$(at "at the start, engine off")
idle=$(at "engine idling")
idle_end=$(at "engine idling, end")
high=$(at "under way")
high_end=$(at "under way, end")
[ -n "$stop" ] && [ -n "$idle" ] && [ -n "$idle_end" ] && [ -n "$high" ] && [ -n "$high_end" ] ||
    fail "the demo's timeline lacks a stage"
read -r quiet _ <<<"$(window "$(awk -v t="$stop" 'BEGIN { print (t > 2 ? t - 2 : 0) }')" "$stop")"
read -r idle_rms idle_freq <<<"$(window "$idle" "$idle_end")"
read -r high_rms high_freq <<<"$(window "$high" "$high_end")"
echo "sound: before the engine RMS $quiet; idling RMS $idle_rms at $idle_freq Hz; under way RMS $high_rms at $high_freq Hz"
at_least 0.00001 "$quiet" || fail "sound before the engine was started (RMS $quiet)"
at_least "$idle_rms" 0.0001 || fail "no engine sound once the engine was on (RMS $idle_rms)"
at_least "$high_rms" 0.0001 || fail "no engine sound under way (RMS $high_rms)"
# Idling, the measure holds within 2 %; 15 % up is an engine past 690 rpm,
# which it is as the autopilot takes the bus up to speed.
awk -v h="$high_freq" -v i="$idle_freq" 'BEGIN { exit !(i > 0 && h >= 1.15 * i) }' ||
    fail "the engine's pitch did not rise with its speed ($idle_freq Hz idling, $high_freq Hz at speed)"

check_shutdown "$LOG"

echo "PASS"
