#!/usr/bin/env bash
# The gallery finds a bus's textures where the game does, in the folder its
# config.xml's body names (here "skin", not the default bus's "textures"),
# and fails, naming the texture, when one of them is missing.
set -euo pipefail
if [ -z "${LINDORA_E2E_INNER:-}" ]; then
    LINDORA_E2E_INNER=1 exec bash "$(dirname "$(readlink -f "$0")")/private_display.bash" "-screen 0 1280x1024x24 -r" bash "$0" "$@"
fi
. "$(dirname "$0")/lib.bash"
GALLERY=$(dirname "$(readlink -f "$1")")/tools/gallery/gallery
[ -x "$GALLERY" ] || fail "no gallery beside $1"
DATA=$(readlink -f "$2")
[ -d "$DATA" ] || fail "no data folder at $2"
WORK=$(mktemp -d /tmp/lindora-e2e-XXXXXX)
trap 'e2e_cleanup' EXIT

# A data folder of one bus model: the shaders and the font the sheet needs,
# and the default wheel with its textures moved to the bus's own folder.
cp -a "$DATA/Shaders" "$DATA/fonts" "$WORK/"
BUS=$WORK/Buses/Skinned
mkdir -p "$BUS"
cp "$DATA/Buses/CityLiner/wheel.3ds" "$DATA/Buses/CityLiner/wheel_mat.xml" "$BUS/"
cp -a "$DATA/Buses/CityLiner/textures" "$BUS/skin"
echo '<Object name="bus"><body model="wheel.3ds" textures="skin" mass="1" /></Object>' >"$BUS/config.xml"

# gallery: runs it on the folder; sets STATUS, its output in $WORK/gallery.log.
gallery() {
    set +e
    "$GALLERY" "$WORK" "$WORK/sheet.png" >"$WORK/gallery.log" 2>&1
    STATUS=$?
    set -e
}

gallery
[ "$STATUS" -eq 0 ] || { cat "$WORK/gallery.log" >&2; fail "the bus with its textures in skin/ gave status $STATUS"; }
if grep -q 'Texture refused' "$WORK/gallery.log"; then
    grep 'Texture refused' "$WORK/gallery.log" >&2
    fail "a texture in skin/ was not found"
fi

rm "$BUS/skin/tyre.png"
gallery
[ "$STATUS" -eq 1 ] || { cat "$WORK/gallery.log" >&2; fail "a missing texture gave status $STATUS"; }
grep -q '^gallery: Buses/Skinned/wheel.3ds: Texture refused: Buses/Skinned/skin/tyre.png ' "$WORK/gallery.log" ||
    { cat "$WORK/gallery.log" >&2; fail "the missing texture is not named"; }
echo "PASS: the gallery reads a bus's textures from its body's folder and names a missing one"
