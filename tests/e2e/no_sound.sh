#!/usr/bin/env bash
# Without a sound device the simulator runs silent: one line about it on
# standard error, every sound operation (the engine, the doors) a no-op,
# and status 0 after Escape.
set -euo pipefail
if [ -z "${LINDORA_E2E_INNER:-}" ]; then
    LINDORA_E2E_INNER=1 exec bash "$(dirname "$(readlink -f "$0")")/private_display.bash" "-screen 0 1280x1024x24 -r" bash "$0" "$@"
fi
. "$(dirname "$0")/lib.bash"
e2e_setup "$1" "$2"

cat >"$WORK/alsoft.conf" <<CONF
[general]
drivers=wave
[wave]
file=$WORK/sound.wav
CONF

# OpenAL is pointed at a driver that does not exist; the wave writer's
# settings stay, so any sound at all would leave a file. Switching the engine
# on and opening the doors must then do nothing.
(cd "$WORK" && exec env ALSOFT_CONF="$WORK/alsoft.conf" ALSOFT_DRIVERS=nonexistent "$BIN" \
    >"$WORK/silent.log" 2>"$WORK/silent.err") &
PID=$!
LOG=$WORK/silent.log
wait_for_window "^Lindora \| FPS: [0-9]+$" 180
press 0
press z
sleep 3
press Escape
wait_for_exit 60
[ "$STATUS" -eq 0 ] || { cat "$WORK/silent.err" >&2; fail "exit status $STATUS without a sound device"; }
[ ! -e "$WORK/sound.wav" ] || fail "a sound file was written without a sound device"
cat "$WORK/silent.err"
[ "$(wc -l <"$WORK/silent.err")" -eq 1 ] || fail "without a sound device stderr has $(wc -l <"$WORK/silent.err") lines, not one"
grep -q "^SoundManager: no sound device could be opened" "$WORK/silent.err" || fail "the line on stderr is not about the sound device"
grep -q "^Bus Destruktor$" "$WORK/silent.log" || fail "the silent run did not shut down in order"
echo "PASS"
