#!/usr/bin/env bash
# A short recorded drive for machines without a display: runs the simulator
# under Xvfb, drives with the keyboard, and saves screenshots and the sound a
# player would have heard.
#   tools/demo.sh BINARY DATA_DIR OUT_DIR
set -euo pipefail
if [ -z "${LINDORA_DEMO_INNER:-}" ]; then
    LINDORA_DEMO_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
BIN=$(readlink -f "$1")
DATA=$(readlink -f "$2")
OUT=$(mkdir -p "$3" && readlink -f "$3")
rm -f "$OUT"/*.png "$OUT"/sound.wav "$OUT"/run.log

# OpenAL Soft's wave writer stands in for a sound card.
cat >"$OUT/alsoft.conf" <<CONF
[general]
drivers=wave
[wave]
file=$OUT/sound.wav
CONF

cd "$DATA"
ALSOFT_CONF="$OUT/alsoft.conf" "$BIN" >"$OUT/run.log" 2>&1 &
PID=$!
trap 'kill -9 $PID 2>/dev/null || true' EXIT

WID=
for _ in $(seq 1 150); do
    WID=$(xdotool search --name "^Lindora" 2>/dev/null | head -n 1 || true)
    [ -n "$WID" ] && break
    kill -0 $PID 2>/dev/null || { cat "$OUT/run.log" >&2; echo "the simulator ended early" >&2; exit 1; }
    sleep 0.2
done
[ -n "$WID" ] || { echo "no window appeared" >&2; exit 1; }
xdotool windowfocus --sync "$WID" 2>/dev/null || true

shot() { import -window root "$OUT/$1.png"; echo "  $OUT/$1.png"; }
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }

echo "screenshots:"
sleep 3
shot 1-start
xdotool key 0                 # engine on
sleep 1
xdotool key shift             # first gear
hold Up 4                     # accelerate
shot 2-driving
xdotool keydown Up; hold Left 2; xdotool keyup Up   # steer while driving
shot 3-turning
hold Down 2                   # brake
xdotool key z                 # open the first door group
sleep 2
shot 4-doors-open
xdotool key z x
sleep 2
xdotool key Escape
for _ in $(seq 1 100); do kill -0 $PID 2>/dev/null || break; sleep 0.1; done
wait $PID && status=0 || status=$?
trap - EXIT
echo "log: $OUT/run.log"
[ -f "$OUT/sound.wav" ] && echo "sound: $OUT/sound.wav"
echo "the simulator ended with status $status"
exit $status
