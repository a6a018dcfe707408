#!/usr/bin/env bash
# The simulator opens its window, reports the frame rate in the title, and
# ends with status 0 on Escape; game.xml decides the window size, and a bad
# or missing one ends in the default size with one line saying so. Without a
# display: one clear message and status 1.
set -euo pipefail
if [ -z "${LINDORA_E2E_INNER:-}" ]; then
    LINDORA_E2E_INNER=1 exec bash "$(dirname "$(readlink -f "$0")")/private_display.bash" "-screen 0 1280x1024x24" bash "$0" "$@"
fi
. "$(dirname "$0")/lib.bash"
e2e_setup "$1" "$2"

# The default town takes about 10 s to its first frame on an idle machine
# and several times that when the other tier's tests share the cores: the
# waits are those of the other whole-program tests.
FIRST_FRAME=180
EXIT=60

DATA=$2
SHIPPED=$(sed -n 's/.*Resolution x="\([0-9]*\)" y="\([0-9]*\)".*/\1x\2/p' "$DATA/game.xml")
game() { printf '<Game><Resolution x="%s" y="%s"/><Map name="Lindora"/><Bus model="CityLiner"/></Game>\n' "$1" "$2"; }

# start_case NAME GAME_XML SIZE LINE: one start with that game.xml ("-":
# none; "=": the data folder's own), which must draw frames (the title
# shows the frame rate) in a window of SIZE, end on Escape with status 0,
# and log a line matching LINE ("-": none expected).
start_case() {
    local name=$1 xml=$2 size=$3 line=$4 geometry
    case $xml in
        -) rm -f "$WORK/game.xml" ;;
        =) cp "$DATA/game.xml" "$WORK/game.xml" ;;
        *) printf '%s\n' "$xml" >"$WORK/game.xml" ;;
    esac
    e2e_start
    wait_for_window "^Lindora \| FPS: [0-9]+$" "$FIRST_FRAME"
    geometry=$(xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: //p')
    echo "$name: title \"$(xdotool getwindowname "$WID")\", window $geometry"
    [ "$geometry" = "$size" ] || fail "$name: the window is $geometry, not $size"
    press Escape
    wait_for_exit "$EXIT"
    [ "$STATUS" -eq 0 ] || { cat "$LOG" >&2; fail "$name: exit status $STATUS after Escape"; }
    [ "$line" = - ] || grep -qE "$line" "$LOG" || { cat "$LOG" >&2; fail "$name: no log line matching /$line/"; }
}

#          case                   game.xml             window    the line that says what was wrong
start_case "shipped game.xml"     =                    "$SHIPPED" -
start_case "800x600"              "$(game 800 600)"    800x600   -
# GLFW would abort on a negative size.
start_case "negative resolution"  "$(game -800 600)"   1024x768  '^game.xml: Resolution -800x600 is not a window size'
# Without multisampling, as a machine without a graphics card may want it.
start_case "samples 0"            "$(game 800 600 | sed 's|"/>|" samples="0"/>|')" 800x600 -
start_case "no game.xml"          -                    1024x768  '^game.xml: cannot be read'

# No display at all: one clear line on standard error and status 1.
(cd "$WORK" && env -u DISPLAY -u WAYLAND_DISPLAY "$BIN" >"$WORK/out.log" 2>"$WORK/err.log") && STATUS=0 || STATUS=$?
[ "$STATUS" -eq 1 ] || fail "without a display the exit status is $STATUS, not 1"
grep -q "cannot open a 1024x768 window" "$WORK/err.log" || { cat "$WORK/err.log" >&2; fail "no clear message without a display"; }
echo "PASS"
