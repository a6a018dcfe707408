#!/usr/bin/env bash
# A recorded demo drive for machines without a display: starts the simulator
# (under a private Xvfb server when there is no display), drives the default
# bus away from the stop with the keyboard, and saves a screenshot of each
# stage, the sound a player would have heard and when each stage began.
# It is driven as a bus driver would: kneeling and the doors at the stop,
# the indicator to pull out, D and the accelerator, the indicator for the
# turn, the chase camera for one stage.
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
demo_areas

echo "stages:"
# The bus drops 12 cm onto its wheels after loading, which changes most of
# its area. Parked, it still creeps sideways by about 2 mm a second (the
# wheels' joints give a little under the body's weight), which moves its
# outline by a fraction of a pixel between grabs: 2 to 2.5 % of the area.
wait_still "$BUS" "$SCRATCH/bus.png" 30 0.03 || fail "the bus had not come to rest at its stop within 30 s"
mark "at the stop, engine off"
shot 01-at-the-stop

press_seen 0 "$LABELS" 30 "the read-outs did not show the engine starting"
sleep 1
mark "engine idling"
sleep 3
mark "engine idling, end"
shot 02-engine-on

# Passengers board: the bus kneels (J), the front door (group 1, key Z),
# then the middle door (group 2, key X) opens, which puts the stop brake on,
# and both close again, which raises the bus. Each door is watched where its
# leaf swings out beside the bus: open, that area differs from how it looked
# before the key in over 5 % of its pixels (an open leaf changes a sixth of
# them or more, the bus's own rocking under 2 %). A door is closed when its
# area looks as it did before it opened: the middle door's leaf keeps
# trembling a little once open, so a change from the open picture would
# prove nothing.
door_open() {
    grab "$2" "$SCRATCH/$3-shut.png"
    press "$1"
    wait_changed "$2" "$SCRATCH/$3-shut.png" 30 0.05 || fail "the $3 door did not open within 30 s of the key $1"
}
door_close() {
    press "$1"
    wait_like "$2" "$SCRATCH/$3-shut.png" 30 0.05 || fail "the $3 door did not close within 30 s of the key $1"
}
press j
mark "kneeling"
door_open z "$FRONT_DOOR" front
door_open x "$MIDDLE_DOOR" middle
# A leaf swings for about two seconds once the picture shows it moving.
sleep 3
shot 03-doors-open
door_close z "$FRONT_DOOR" front
door_close x "$MIDDLE_DOOR" middle
shot 04-doors-closed

# Away from the stop: the left indicator (Q) to pull out, hand brake off,
# the selector to D (the gear ratio read-out shows first gear), full
# throttle, which releases the stop brake; the gearbox shifts on its own.
# Then a short turn to the left and the brake. Everything that waited for
# the picture would cost seconds in which the bus drives on, out of the
# view, so the drive follows the clock and its effects are seen once the bus
# stands: it must have left its stop (with a brake still on it only rocks on
# its springs; the strip across its bumper then never shows plain road), and
# it must stand on the left side of the street, where a bus driving straight
# on in its lane never comes (which also tells a bus that stopped from one
# that drove out of the view).
press q
mark "indicating left at the stop"
sleep 1
shot 05-indicating
press space
press_seen shift "$GEAR" 30 "the gear ratio read-out did not show D"
xdotool keydown Up
mark "full throttle in first gear"
sleep 1.5
mark "high engine speed in first gear"
sleep 1.5
mark "high engine speed in first gear, end"
shot 06-away-from-the-stop
grab "$LEFT_SIDE" "$SCRATCH/left-side.png"
xdotool keydown Left
sleep 0.8
xdotool keyup Left
xdotool keyup Up
shot 07-turning-left
# Down held builds the brake up over a second: the bus stands within a few
# seconds from this speed, whereas rolling on it would hardly slow.
xdotool keydown Down
mark "braking"
wait_still "$STREET" "$SCRATCH/street.png" 21 0.005 || fail "the bus did not come to a stop within 21 s of braking"
xdotool keyup Down
shot 08-stopped
wait_plain "$REAR" 1 0.03 || fail "the bus did not leave its stop"
wait_changed "$LEFT_SIDE" "$SCRATCH/left-side.png" 1 0.05 || fail "the bus did not stop on the left side of the street: it did not turn"
press space
mark "stopped, hand brake on"

# The chase view (V twice: the driver's seat, then behind the bus) follows
# the bus as it drives on; C goes from there into the driver's seat, and C
# again back outside.
press_seen v "$VIEW" 30 "the view did not move to the driver's seat"
press_seen v "$VIEW" 30 "the view did not move behind the bus"
press space
xdotool keydown Up
mark "driving, seen from the chase camera"
sleep 4
shot 09-chase-camera
xdotool keyup Up
hold Down 2
press_seen c "$VIEW" 30 "the view did not move from the chase camera to the driver's seat"
sleep 1
shot 10-driver-seat
press_seen c "$VIEW" 30 "the view did not leave the driver's seat"
shot 11-outside-again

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
