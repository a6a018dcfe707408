#!/usr/bin/env bash
# A recorded demo drive for machines without a display: starts the simulator
# (under a private Xvfb server when there is no display) on the default
# data, which drives line 1, and runs the first two stops of it: the engine
# started with its key, the bus handed to the autopilot (T), which pulls up
# at the first stop where people board, drives on to the second, where
# people get off. It is watched from the driver's seat (C), then from the
# chase camera (V) and at the second stop from beside the bus, and saves a
# screenshot of each stage, the sound a player would have heard and when
# each stage began.
#   tools/demo.sh BINARY DATA_DIR OUT_DIR
# OUT_DIR receives: NN-stage.png, sound.wav (OpenAL Soft's wave writer),
# timeline.txt (seconds into sound.wav, stage), run.log (the simulator's
# output). Exits with the simulator's status.
#
# llvmpipe draws the town at about a frame a second on a busy machine, and a
# key pressed now is seen only when a frame ends: every wait is by time, by
# what the screen shows and by the line's log lines (it says when it reaches
# and leaves each stop). A stage that never comes ends the demo with status
# 1 and a line naming it: the screenshots would otherwise claim what did not
# happen.
set -euo pipefail
if [ -z "${DISPLAY:-}" ] && [ -z "${LINDORA_DEMO_INNER:-}" ]; then
    # -r: no key repeat. A loaded machine can stall between a key's press and
    # its release; a repeat would then shift or switch a second time.
    LINDORA_DEMO_INNER=1 exec bash "$(dirname "$(readlink -f "$0")")/../tests/e2e/private_display.bash" "-screen 0 1280x1024x24 -r" bash "$0" "$@"
fi
[ $# -eq 3 ] || { echo "usage: tools/demo.sh BINARY DATA_DIR OUT_DIR" >&2; exit 2; }
ROOT=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
. "$ROOT/tests/e2e/lib.bash"
BIN=$(readlink -f "$1")
DATA=$(readlink -f "$2")
OUT=$(mkdir -p "$3" && readlink -f "$3")
rm -f "$OUT"/*.png "$OUT"/*.ppm "$OUT"/sound.wav "$OUT"/run.log "$OUT"/timeline.txt "$OUT"/marks
LOG=$OUT/run.log
SCRATCH=$(mktemp -d /tmp/lindora-demo-XXXXXX)
trap '[ -n "${PID:-}" ] && kill -9 "$PID" 2>/dev/null; rm -rf "$SCRATCH"' EXIT

# OpenAL Soft's wave writer stands in for a sound card. Its file grows in
# real time as it plays, so its size at a moment says where in the recording
# that moment lies.
cat >"$OUT/alsoft.conf" <<CONF
[general]
drivers=wave
[wave]
file=$OUT/sound.wav
CONF

mark() { echo "$(stat -c %s "$OUT/sound.wav" 2>/dev/null || echo 0) $1" >>"$OUT/marks"; }
# A raw capture is quick; the PNGs are written once the drive is over.
shot() {
    import -window root "$OUT/$1.ppm"
    echo "  $1"
}

(cd "$DATA" && exec env -u ALSOFT_DRIVERS ALSOFT_CONF="$OUT/alsoft.conf" "$BIN" >"$LOG" 2>&1) &
PID=$!
echo "demo drive: loading the town"
# The title gets its frame rate one second into the frame loop.
wait_for_window "^Lindora \| FPS: [0-9]+$" 180
window_area
line_areas
grep -q "^Line 1 to " "$LOG" || fail "the default data's game.xml did not start line 1"

# wait_log PATTERN SECONDS WHAT: waits for a line of the simulator's log.
wait_log() {
    local i
    for ((i = 0; i < $2 * 5; i++)); do
        grep -Eq "$1" "$LOG" && return 0
        kill -0 "$PID" 2>/dev/null || fail "the simulator exited before $3"
        sleep 0.2
    done
    fail "$3 within $2 s"
}

echo "stages:"
sleep 2
mark "at the start, engine off"
shot 01-the-line

press_seen 0 "$LABELS" 30 "the read-outs did not show the engine starting"
sleep 1
mark "engine idling"
sleep 3
mark "engine idling, end"

# Into the driver's seat, and the bus to the autopilot.
press_seen c "$VIEW" 30 "the view did not move to the driver's seat"
press t
wait_log "^Autopilot on" 30 "the autopilot did not take the bus"
mark "the autopilot drives"
shot 02-autopilot
wait_log "^Line 1: at Market Street" 120 "the bus did not pull up at the first stop"
mark "at the first stop"
sleep 3
shot 03-at-the-first-stop
sleep 8
shot 04-boarding
wait_log "^Line 1: left Market Street" 150 "the bus did not leave the first stop"
# The engine is measured under way, once the next stop's call is over.
sleep 5
mark "under way"
sleep 1.5
mark "under way, end"
shot 05-on-the-way
# Behind the bus for the second stop, where people get off; there the
# free camera takes over where the chase view stands and steps to the right,
# over the pavement, to see them come out of the middle door.
press_seen v "$VIEW" 30 "the view did not move behind the bus"
wait_log "^Line 1: at West Gate" 150 "the bus did not pull up at the second stop"
mark "at the second stop"
press v
sleep 2
hold d 0.4
sleep 3
shot 06-at-the-second-stop
sleep 6
shot 07-getting-off
wait_log "^Line 1: left West Gate" 150 "the bus did not leave the second stop"
sleep 2
shot 08-leaving-the-second-stop

mark "Escape"
press Escape
wait_for_exit 60
[ "$STATUS" -eq 0 ] || { tail -n 20 "$LOG" >&2; echo "the simulator ended with status $STATUS" >&2; }

for raw in "$OUT"/*.ppm; do
    convert "$raw" "${raw%.ppm}.png" && rm "$raw"
done
if [ -s "$OUT/sound.wav" ]; then
    wav_marks "$OUT/sound.wav" "$OUT/marks" >"$OUT/timeline.txt"
fi
rm -f "$OUT/marks"
if [ -s "$OUT/sound.wav" ]; then
    echo "Screenshots: $OUT/*.png; recorded sound: $OUT/sound.wav (stages in $OUT/timeline.txt)"
else
    echo "Screenshots: $OUT/*.png; no sound was recorded (see $LOG)"
fi
exit "$STATUS"
