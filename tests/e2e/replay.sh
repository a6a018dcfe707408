#!/usr/bin/env bash
# Record and replay with the real program: a drive recorded with --record
# (engine, hand brake, D, accelerate and steer, Escape) replays with
# --replay --fast, windowless, to the bus pose the recording ended with,
# bit for bit, and writes its telemetry; a damaged recording gets one line
# and nothing else happens.
set -euo pipefail
if [ -z "${LINDORA_E2E_INNER:-}" ]; then
    LINDORA_E2E_INNER=1 exec bash "$(dirname "$(readlink -f "$0")")/private_display.bash" "-screen 0 1280x1024x24 -r" bash "$0" "$@"
fi
. "$(dirname "$0")/lib.bash"
e2e_setup "$1" "$2"

(cd "$WORK" && exec env ALSOFT_DRIVERS=null "$BIN" --record town.replay >"$LOG" 2>&1) &
PID=$!
wait_for_window "^Lindora \| FPS: [0-9]+$" 180
press 0
press space
press shift
hold Up 3
xdotool keydown Up keydown Left
sleep 1.5
xdotool keyup Left keyup Up
press Escape
wait_for_exit 60
[ "$STATUS" -eq 0 ] || { tail -n 20 "$LOG" >&2; fail "the recorded drive ended with status $STATUS"; }
[ -s "$WORK/output/town.replay" ] || fail "no recording in output/"
[ -s "$WORK/controls.xml" ] || fail "the first start wrote no controls file"
grep -qx "line 1" "$WORK/output/town.replay" || fail "the recording does not name line 1, the line game.xml chose"
recorded=$(sed -n 's/^Recorded \([0-9]*\) steps to output\/town.replay; the bus ends at \(.*\)$/\1 \2/p' "$LOG")
[ -n "$recorded" ] || { tail -n 20 "$LOG" >&2; fail "no line about the recording"; }
read -r steps pose <<<"$recorded"
echo "recorded $steps steps, the bus ending at $pose"
[ "$steps" -gt 100 ] || fail "only $steps steps recorded"

start=$(date +%s.%N)
(cd "$WORK" && exec "$BIN" --replay town.replay --fast >"$WORK/replay.log" 2>&1) && STATUS=0 || STATUS=$?
took=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
[ "$STATUS" -eq 0 ] || { tail -n 20 "$WORK/replay.log" >&2; fail "the replay ended with status $STATUS"; }
line=$(grep '^Replay: ' "$WORK/replay.log" || true)
echo "$line (in $took s)"
[ "$line" = "Replay: $steps steps; the bus ends at $pose, as recorded, bit for bit" ] ||
    fail "the replay did not end where the recording did"
csv=$WORK/output/town.csv
[ -s "$csv" ] || fail "the fast replay wrote no telemetry"
[ "$(($(wc -l <"$csv") - 1))" -eq "$steps" ] || fail "the telemetry has $(wc -l <"$csv") lines for $steps steps"
awk -F, 'NR > 1 && $2 > 5 { fast = 1 } END { exit !fast }' "$csv" || fail "the telemetry never shows the bus above 5 km/h"

# In the window, at the pace it was recorded: it ends by itself, as exactly.
(cd "$WORK" && exec env ALSOFT_DRIVERS=null "$BIN" --replay town.replay >"$WORK/window.log" 2>&1) &
PID=$!
LOG=$WORK/window.log
wait_for_window "^Lindora" 180
wait_for_exit 120
[ "$STATUS" -eq 0 ] || { tail -n 20 "$LOG" >&2; fail "the replay in the window ended with status $STATUS"; }
grep -qxF "Replay: $steps steps; the bus ends at $pose, as recorded, bit for bit" "$LOG" ||
    { grep '^Replay' "$LOG" >&2; fail "the replay in the window did not end where the recording did"; }

# Damaged: one line on standard error naming the file, status 1, no world.
head -c -30 "$WORK/output/town.replay" >"$WORK/output/cut.replay"
sed 's/^s 3c888889 0$/s 3c888889 40/' "$WORK/output/town.replay" >"$WORK/output/changed.replay"
printf 'LINDORA REPLAY 9\n' >"$WORK/output/future.replay"
for name in cut changed future; do
    (cd "$WORK" && exec "$BIN" --replay "$name.replay" >"$WORK/$name.out" 2>"$WORK/$name.err") && STATUS=0 || STATUS=$?
    cat "$WORK/$name.err"
    [ "$STATUS" -eq 1 ] || fail "$name: status $STATUS"
    [ ! -s "$WORK/$name.out" ] || { cat "$WORK/$name.out" >&2; fail "$name: more than the one line"; }
    [ "$(wc -l <"$WORK/$name.err")" -eq 1 ] || fail "$name: not one line"
    grep -q "^Replay output/$name.replay .*; nothing is replayed$" "$WORK/$name.err" || fail "$name: the line does not name the file"
done
echo "PASS"
