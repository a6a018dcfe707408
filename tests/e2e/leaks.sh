#!/usr/bin/env bash
# The sanitizer build's simulator driven through the stages of the demo drive
# (engine on, lights, doors, away with a turn, brake, the driver's seat,
# Escape) with LeakSanitizer and UndefinedBehaviorSanitizer on. Fails on any
# leak that the suppressions do not name, on any AddressSanitizer or UBSan
# report, on an exit status other than 0 and on a shutdown out of its order.
#   tests/e2e/leaks.sh SANITIZER_BINARY DATA_DIR KEEP_LOADED_LIBRARY SUPPRESSIONS
# KEEP_LOADED_LIBRARY is the sanitizer build's tests/keep_libraries_loaded.so
# (see tests/support/KeepLibrariesLoaded.c). The release build's ctest runs
# this as e2e_leaks; tests/CMakeLists.txt leaves it out of the other e2e tests,
# which run the release binary.
set -euo pipefail
if [ -z "${LINDORA_E2E_INNER:-}" ]; then
    # -r: no key repeat (see tools/demo.sh).
    LINDORA_E2E_INNER=1 exec bash "$(dirname "$(readlink -f "$0")")/private_display.bash" "-screen 0 1280x1024x24 -r" bash "$0" "$@"
fi
[ $# -eq 4 ] || { echo "usage: tests/e2e/leaks.sh SANITIZER_BINARY DATA_DIR KEEP_LOADED_LIBRARY SUPPRESSIONS" >&2; exit 2; }
. "$(dirname "$0")/lib.bash"
e2e_setup "$1" "$2"
KEEP=$(readlink -f "$3")
SUPP=$(readlink -f "$4")
[ -f "$KEEP" ] || fail "no $3: build the sanitizer tree (it makes keep_libraries_loaded.so)"
[ -f "$SUPP" ] || fail "no suppressions file at $4"
# The sanitizer runtime has to come first among the preloaded libraries.
ASAN_RT=$(ldd "$BIN" | awk '/libasan/ { print $3 }')
[ -n "$ASAN_RT" ] || fail "$BIN is not a sanitizer build (no libasan)"
started=$(date +%s)

# OpenAL Soft's wave writer stands in for a sound card, so the sounds are
# mixed as they would be for a player.
printf '[general]\ndrivers=wave\n[wave]\nfile=%s/sound.wav\n' "$WORK" >"$WORK/alsoft.conf"
# Only the simulator gets the preloads: xdotool and ImageMagick are not
# sanitizer builds.
(cd "$WORK" && exec env -u ALSOFT_DRIVERS ALSOFT_CONF="$WORK/alsoft.conf" \
    LD_PRELOAD="$ASAN_RT:$KEEP" \
    ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS="suppressions=$SUPP:print_suppressions=1" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$BIN" >"$LOG" 2>&1) &
PID=$!

# The sanitizer build under llvmpipe takes a minute or more to load the town
# and draws a frame every second or two: every wait is by time and by what
# the screen shows (see tools/demo.sh).
wait_for_window "^Lindora \| FPS: [0-9]+$" 180
echo "window after $(($(date +%s) - started)) s"
window_area
BUS=$(area_of 0.47 0.58 0.11 0.20)
LABELS=$(area_of 0 0.86 0.2 0.14)
VIEW=$(area_of 0.35 0.3 0.3 0.3)
wait_still "$BUS" "$WORK/settled.png" 20 || echo "  (the bus had not settled within 20 s)"

echo "engine on"
grab "$LABELS" "$WORK/labels.png"
press 0
wait_changed "$LABELS" "$WORK/labels.png" 30 || fail "the read-outs did not change after the engine key"
# Headlights and interior lights stay on through the shutdown.
press l
press k

echo "doors open and close"
grab "$BUS" "$WORK/closed.png"
press z
press x
wait_changed "$BUS" "$WORK/closed.png" 30 || fail "no change where the doors are"
sleep 2
press z
press x
wait_still "$BUS" "$WORK/parked.png" 20 || echo "  (the doors had not come to rest within 20 s)"

echo "away with a turn to the left, then the brake"
press space
press shift
xdotool keydown Up
sleep 3
xdotool keydown Left
sleep 1
xdotool keyup Left
xdotool keyup Up
wait_changed "$BUS" "$WORK/parked.png" 30 || fail "the bus did not move"
hold Down 2

# The camera stays in the driver's seat, a child of the bus's scene object,
# through the shutdown.
echo "into the driver's seat"
grab "$VIEW" "$WORK/view.png"
press c
wait_changed "$VIEW" "$WORK/view.png" 30 || fail "the view did not change after C"

echo "Escape"
press Escape
# The leak check at exit takes a while in a process this size.
wait_for_exit 120
echo "drive and shutdown took $(($(date +%s) - started)) s"

reports=$(grep -nE '^==[0-9]+==(ERROR|WARNING)|runtime error:|^SUMMARY: ' "$LOG" || true)
if [ -n "$reports" ]; then
    sed -n "$(head -n 1 <<<"$reports" | cut -d: -f1),\$p" "$LOG" | head -n 200 >&2
    fail "the sanitizers reported the above"
fi
[ "$STATUS" -eq 0 ] || { tail -n 30 "$LOG" >&2; fail "the simulator ended with status $STATUS"; }
# What the suppressions matched, printed by LeakSanitizer after the program's
# last line.
if grep -q '^Suppressions used:' "$LOG"; then
    sed -n '/^Suppressions used:/,$p' "$LOG"
fi
sed '/^-----/,$d' "$LOG" >"$WORK/program.log"
check_shutdown "$WORK/program.log"
echo "PASS"
