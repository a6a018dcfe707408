#!/usr/bin/env bash
# A recorded demo drive for machines without a display: starts the simulator
# (under a private Xvfb server when there is no display), drives the default
# bus away from the stop with the keyboard, and saves a screenshot of each
# stage, the sound a player would have heard and when each stage began.
#   tools/demo.sh BINARY DATA_DIR OUT_DIR
# OUT_DIR receives: NN-stage.png, sound.wav (OpenAL Soft's wave writer),
# timeline.txt (seconds into sound.wav, stage), run.log (the simulator's
# output). Exits with the simulator's status.
#
# llvmpipe draws the town at about a frame a second on a busy machine, and a
# key pressed now is seen only when a frame ends: every wait is by time and by
# what the screen shows, and the bus is driven for seconds, not frames. A
# stage whose effect never shows ends the demo with status 1 and a line
# naming it: the screenshots would otherwise claim what did not happen.
set -euo pipefail
if [ -z "${DISPLAY:-}" ] && [ -z "${LINDORA_DEMO_INNER:-}" ]; then
    # -r: no key repeat. A loaded machine can stall between a key's press and
    # its release; a repeat would then shift or switch a second time.
    LINDORA_DEMO_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -r" bash "$0" "$@"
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
# Where the bus stands at the start, seen from the start camera: 29 m ahead,
# a little left of the middle; the read-outs in the lower left corner; and
# the middle of the view, which changes whole when the camera does.
BUS=$(area_of 0.47 0.58 0.11 0.20)
LABELS=$(area_of 0 0.86 0.2 0.14)
VIEW=$(area_of 0.35 0.3 0.3 0.3)
# The gear ratio read-out alone (its baseline 55 px above the bottom): a
# changed digit is too small a share of all the read-outs.
GEAR="200x18+$X0+$((Y0 + H - 55 - 15))"

echo "stages:"
# The bus drops onto its wheels after loading.
wait_still "$BUS" "$SCRATCH/bus.png" 30 || fail "the bus had not come to rest at its stop within 30 s"
mark "at the stop, engine off"
shot 01-at-the-stop

press_seen 0 "$LABELS" 30 "the read-outs did not show the engine starting"
sleep 1
mark "engine idling"
sleep 3
mark "engine idling, end"
shot 02-engine-on

# Passengers board: both door groups open, then close, one group at a time
# so that each key is seen to move its door: a door swings for about two
# seconds once the picture shows it moving. (The middle door's leaf keeps
# trembling a little once open, so the picture is not waited still.)
doors() {
    local key
    for key in z x; do
        press_seen "$key" "$BUS" 30 "no door of group $key moved ($1)"
        sleep 4
    done
}
doors opening
shot 03-doors-open
doors closing
shot 04-doors-closed

# Away from the stop: hand brake off, first gear (the gear ratio read-out
# shows it), full throttle. The bus leaving the stop shows the rest.
press space
press_seen shift "$GEAR" 30 "the gear ratio read-out did not show first gear"
xdotool keydown Up
mark "full throttle in first gear"
sleep 5
mark "high engine speed in first gear"
shot 05-away-from-the-stop
sleep 2
mark "high engine speed in first gear, end"
press shift
sleep 3
mark "second gear"
xdotool keydown Left
sleep 1
xdotool keyup Left
sleep 1
shot 06-turning-left
xdotool keyup Up

xdotool keydown Down
mark "braking"
sleep 4
xdotool keyup Down
press space
mark "stopped, hand brake on"
shot 07-stopped

# From the driver's seat, driving on.
press_seen c "$VIEW" 30 "the view did not move to the driver's seat"
press space
xdotool keydown Up
mark "driving, seen from the driver's seat"
sleep 4
shot 08-driver-seat
xdotool keyup Up
hold Down 2
press_seen c "$VIEW" 30 "the view did not leave the driver's seat"
shot 09-outside-again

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
