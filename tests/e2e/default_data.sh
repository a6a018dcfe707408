#!/usr/bin/env bash
# The default data set as it ships: a start whose log reports no refusal, no
# missing file, no error and no shader compile failure; and mouse look that
# turns the view the way the mouse moves (moving it right turns the view
# right, so what was ahead slides left in the picture).
set -euo pipefail
if [ -z "${LINDORA_E2E_INNER:-}" ]; then
    LINDORA_E2E_INNER=1 exec bash "$(dirname "$(readlink -f "$0")")/private_display.bash" "-screen 0 1280x1024x24" bash "$0" "$@"
fi
. "$(dirname "$0")/lib.bash"
e2e_setup "$1" "$2"
# A working OpenAL without a sound card: otherwise the silent run's own line
# would be the only thing the log check finds.
export ALSOFT_DRIVERS=null

e2e_start
wait_for_window "^Lindora \| FPS: [0-9]+$" 60

# The window's content starts at (10, 40) of the screen (no window manager).
# The area compared: the middle of the upper half, clear of the labels and
# the logo; a turn shifts it nearly evenly there.
geometry=$(xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: //p')
W=${geometry%x*} H=${geometry#*x}
AREA="400x$((H / 2 - 100))+$((10 + W / 2 - 200))+$((40 + 60))"
MAX=150

settled "$AREA" "$WORK/ahead.png" 30

# The start camera shows the town: its lower half is streets, pavements,
# houses and the bus in many colours, not a blank window or only sky and
# grass. Colours counted at 4 levels a channel; sky is blue above red and
# green, grass green above both.
window_area
grab "$(area_of 0 0.5 1 0.5)" "$WORK/town.png"
read -r colours sky_grass <<<"$(convert "$WORK/town.png" -posterize 4 -format %c histogram:info:- |
    sed -n 's/^ *\([0-9]*\): *(\([0-9.]*\), *\([0-9.]*\), *\([0-9.]*\).*/\1 \2 \3 \4/p' |
    awk '{ n++; all += $1; if (($4 > $2 + 30 && $4 > $3) || ($3 > $2 + 30 && $3 > $4 + 30)) sg += $1 }
         END { printf "%d %.3f\n", n, sg / all }')"
echo "start view, lower half: $colours colours, $sky_grass of it sky or grass"
[ "$colours" -ge 12 ] || fail "the start view's lower half has only $colours colours: blank or a test pattern?"
awk -v s="$sky_grass" 'BEGIN { exit !(s < 0.5) }' || fail "the start view's lower half is mostly sky and grass ($sky_grass), not the town"
# 100 pixels at the camera's 0.001 radians a pixel: a turn of 0.1 rad, about
# 70 pixels at the middle of a 1024-pixel window.
xdotool mousemove_relative -- 100 0
changed_from "$AREA" "$WORK/ahead.png" "$WORK/right.png" 30
read -r shift error still <<<"$(best_shift "$WORK/ahead.png" "$WORK/right.png" $MAX)"
echo "mouse right: the picture moved $shift px left (difference $error there, $still unmoved)"
[ "$shift" -ge 30 ] && [ "$shift" -le 120 ] || fail "moving the mouse right moved the picture $shift px left, not 30 to 120"
awk -v e="$error" -v s="$still" 'BEGIN { exit !(e < s / 3) }' || fail "no clear match for the turn ($error vs $still)"

xdotool mousemove_relative -- -150 0
changed_from "$AREA" "$WORK/right.png" "$WORK/left.png" 30
read -r shift error still <<<"$(best_shift "$WORK/right.png" "$WORK/left.png" $MAX)"
echo "mouse left: the picture moved $shift px left (difference $error there, $still unmoved)"
[ "$shift" -le -60 ] || fail "moving the mouse left moved the picture $shift px left, not at least 60 px right"
awk -v e="$error" -v s="$still" 'BEGIN { exit !(e < s / 3) }' || fail "no clear match for the turn ($error vs $still)"

press Escape
wait_for_exit 30
[ "$STATUS" -eq 0 ] || { cat "$LOG" >&2; fail "exit status $STATUS after Escape"; }

# The log is the real one (shaders built, sky loaded), and clean.
grep -q "^Linking program" "$LOG" || fail "no shader program was built"
grep -q "^Loading cube map" "$LOG" || fail "no sky was loaded"
check_clean_log "$LOG"
echo "PASS"
