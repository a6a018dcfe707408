#!/usr/bin/env bash
# `lindora --check`: the default data folder checks clean (status 0); a copy
# with faults planted in a model, a texture, a sound, a map's road, an object
# type, the bus and the engine lists each under its file with the game's own
# line and ends with status 1; no data folder, or no display, is status 2.
set -euo pipefail
if [ -z "${LINDORA_E2E_INNER:-}" ]; then
    LINDORA_E2E_INNER=1 exec bash "$(dirname "$(readlink -f "$0")")/private_display.bash" "-screen 0 1280x1024x24 -r" bash "$0" "$@"
fi
. "$(dirname "$0")/lib.bash"
e2e_setup "$1" "$2"
OUT=$WORK/check.out

# check [FOLDER]: runs the checker with the copy as its folder; sets STATUS.
check() {
    set +e
    (cd "$WORK" && exec "$BIN" --check "$@") >"$OUT" 2>"$WORK/check.err"
    STATUS=$?
    set -e
}

# expect_under FILE PATTERN: the report lists FILE, and under it a line
# matching PATTERN.
expect_under() {
    awk -v file="$1" -v pattern="$2" '
        /^[^ ]/ { in_file = ($0 == file) }
        in_file && /^    / { line = $0; sub(/^    /, "", line); if (line ~ pattern) found = 1 }
        END { exit !found }' "$OUT" || { cat "$OUT" >&2; fail "no line /$2/ under $1"; }
}

check
[ "$STATUS" -eq 0 ] || { cat "$OUT" "$WORK/check.err" >&2; fail "the default data folder checked with status $STATUS"; }
grep -Eq '^Checked 1 map, [0-9]+ object types, [0-9]+ road profiles, [0-9]+ bus(es)?, .*: no problems\.$' "$OUT" ||
    { cat "$OUT" >&2; fail "no clean summary"; }
[ "$(grep -c '^    ' "$OUT" || true)" -eq 0 ] || { cat "$OUT" >&2; fail "problems listed for a clean folder"; }
if grep -q 'Konstruktor' "$OUT"; then fail "the loaders' log reached the report"; fi

# The planted faults, each one a content maker could make.
head -c 300 "$WORK/Objects/Crate/crate.3ds" >"$WORK/crate.cut" && mv "$WORK/crate.cut" "$WORK/Objects/Crate/crate.3ds"
head -c 60 "$WORK/Objects/Bench/wood.png" >"$WORK/wood.cut" && mv "$WORK/wood.cut" "$WORK/Objects/Bench/wood.png"
printf 'RIFF\x04\x00\x00\x00WAVE' >"$WORK/Objects/Fountain/fountain.wav"
sed -i '0,/points="7"/s//points="1"/' "$WORK/Maps/Lindora/scene.xml"
sed -i 's/body="static"/body="dynamic" mass="-5"/' "$WORK/Objects/Bollard/object.xml"
sed -i '0,/type="s"/s//type="q"/' "$WORK/Buses/CityLiner/config.xml"
engine=$(grep -l '<Engine' "$WORK"/Parts/*.xml | head -n 1)
python3 - "$engine" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path).read()
# Only the first point of the torque curve is kept.
points = re.findall(r'<Point [^>]*/>', text)
for p in points[1:]:
    text = text.replace(p, '', 1)
open(path, 'w').write(text)
PY
engine=${engine#"$WORK/"}

check
[ "$STATUS" -eq 1 ] || { cat "$OUT" "$WORK/check.err" >&2; fail "planted faults gave status $STATUS, not 1"; }
expect_under Objects/Crate/crate.3ds '^3DS model refused: Objects/Crate/crate.3ds at byte 0'
expect_under Objects/Bench/wood.png '^Texture refused: Objects/Bench/wood.png '
expect_under Objects/Fountain/fountain.wav '^Sound refused: Objects/Fountain/fountain.wav '
expect_under Maps/Lindora/scene.xml '^Road "[^"]*": segment [0-9]+ left out: fewer than 2 points'
expect_under Objects/Bollard/object.xml '^PhysicalBody: mass -5 is not usable'
expect_under Buses/CityLiner/config.xml '^Buses/CityLiner/config.xml: door [^ ]+ has unknown type "q"'
expect_under "$engine" "^$engine: fewer than two points"
# Every line at the margin but the first and the summary names a file.
files=$(($(grep -c '^[^ ]' "$OUT") - 2))
grep -Eq "^Checked .*: [0-9]+ problems in $files files\.$" "$OUT" || { cat "$OUT" >&2; fail "no summary of the problems"; }

# Not a data folder, and no display: the check cannot run.
mkdir "$WORK/empty"
check "$WORK/empty"
[ "$STATUS" -eq 2 ] && grep -q 'is not a data folder' "$WORK/check.err" || fail "an empty folder gave status $STATUS"
set +e
(cd "$WORK" && exec env -u DISPLAY "$BIN" --check) >"$OUT" 2>"$WORK/check.err"
STATUS=$?
set -e
[ "$STATUS" -eq 2 ] && grep -q 'needs a display' "$WORK/check.err" || { cat "$WORK/check.err" >&2; fail "no display gave status $STATUS"; }
echo "PASS: the checker finds every planted fault under its file"
