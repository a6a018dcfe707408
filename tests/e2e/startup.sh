#!/usr/bin/env bash
# The simulator opens its window, reports the frame rate in the title, and
# ends with status 0 on Escape; bad set-ups end cleanly with one message.
set -euo pipefail
if [ -z "${LINDORA_E2E_INNER:-}" ]; then
    LINDORA_E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
. "$(dirname "$0")/lib.bash"
e2e_setup "$1" "$2"

# A normal start: "Lindora", then "Lindora | FPS: N" once a second.
e2e_start
wait_for_window "^Lindora" 20
wait_for_window "^Lindora \| FPS: [0-9]+$" 20
name=$(xdotool getwindowname "$WID")
echo "window title: $name"
geometry=$(xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: //p')
echo "window size: $geometry"
press Escape
wait_for_exit 20
[ "$STATUS" -eq 0 ] || { cat "$LOG" >&2; fail "exit status $STATUS after Escape"; }

# game.xml decides the window size.
cat >"$WORK/game.xml" <<'XML'
<Game><Resolution x="800" y="600"/><Map name="Lindora"/><Bus model="CityLiner"/></Game>
XML
e2e_start
wait_for_window "^Lindora" 20
geometry=$(xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "800x600" ] || fail "game.xml asked for 800x600, the window is $geometry"
press Escape
wait_for_exit 20
[ "$STATUS" -eq 0 ] || fail "exit status $STATUS with an 800x600 game.xml"

# A negative resolution (GLFW would abort on it) is refused with one line and
# the default size is used.
cat >"$WORK/game.xml" <<'XML'
<Game><Resolution x="-800" y="600"/><Map name="Lindora"/><Bus model="CityLiner"/></Game>
XML
e2e_start
wait_for_window "^Lindora" 20
geometry=$(xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "1024x768" ] || fail "a -800x600 game.xml gave a $geometry window, not the default 1024x768"
press Escape
wait_for_exit 20
[ "$STATUS" -eq 0 ] || { cat "$LOG" >&2; fail "exit status $STATUS with a -800x600 game.xml"; }
grep -q "^game.xml: Resolution -800x600 is not a window size" "$LOG" || { cat "$LOG" >&2; fail "no log line about the negative resolution"; }

# Without game.xml: the defaults, with one line saying so.
rm "$WORK/game.xml"
e2e_start
wait_for_window "^Lindora" 20
geometry=$(xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "1024x768" ] || fail "the default window is $geometry, not 1024x768"
press Escape
wait_for_exit 20
[ "$STATUS" -eq 0 ] || fail "exit status $STATUS without game.xml"
grep -q "^game.xml: cannot be read" "$LOG" || { cat "$LOG" >&2; fail "no log line about the missing game.xml"; }

# No display at all: one clear line on standard error and status 1.
(cd "$WORK" && env -u DISPLAY -u WAYLAND_DISPLAY "$BIN" >"$WORK/out.log" 2>"$WORK/err.log") && STATUS=0 || STATUS=$?
[ "$STATUS" -eq 1 ] || fail "without a display the exit status is $STATUS, not 1"
grep -q "cannot open a 1024x768 window" "$WORK/err.log" || { cat "$WORK/err.log" >&2; fail "no clear message without a display"; }
echo "PASS"
