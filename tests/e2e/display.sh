#!/usr/bin/env bash
# What start-up shows: the sky box around the camera, the logo and the
# labels of the display, checked by the colours of a screenshot; and a start
# without the sky images, the logo and the font, which must run cleanly on
# placeholders and log what is missing.
set -euo pipefail
if [ -z "${LINDORA_E2E_INNER:-}" ]; then
    LINDORA_E2E_INNER=1 exec bash "$(dirname "$(readlink -f "$0")")/private_display.bash" "-screen 0 1280x1024x24" bash "$0" "$@"
fi
. "$(dirname "$0")/lib.bash"
e2e_setup "$1" "$2"

# No map and no bus, so that nothing but the sky stands in front of the
# camera whatever the default data set holds.
cat >"$WORK/game.xml" <<'XML'
<Game><Resolution x="800" y="600"/><Map name="e2e-no-map"/><Bus model="e2e-no-bus"/></Game>
XML

# One flat colour per sky face: the camera starts looking along -x, which is
# on the right of the front (+z), at "rt".
mkdir -p "$WORK/Skybox"
declare -A FACE=([rt]="#3070c0" [lt]="#ff0000" [up]="#00ff00" [dn]="#ffff00" [ft]="#00ffff" [bk]="#ff00ff")
for face in "${!FACE[@]}"; do
    convert -size 64x64 "xc:${FACE[$face]}" "BMP3:$WORK/Skybox/$face.bmp"
done
# A red logo, 200x100: shown at a third of its size in the top-left corner.
convert -size 200x100 xc:"#d02020" -depth 8 "PNG32:$WORK/opengl_logo.png"

# The window's content starts at (10, 40) of the screen (no window manager).
X0=10 Y0=40 W=800 H=600

# pixel SHOT X Y: "R G B" of a screen pixel.
pixel() {
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
# near "R G B" "R G B": within 8 on every channel.
near() {
    local a=($1) b=($2) i
    for i in 0 1 2; do
        local d=$((a[i] - b[i]))
        [ ${d#-} -le 8 ] || return 1
    done
}
# bright_share SHOT X Y W H: the share of near-white pixels in a screen area.
bright_share() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -fx "(r>0.75&&g>0.75&&b>0.75)?1:0" -format "%[fx:mean]" info:
}
# Waits until the frame rate shows (frames are being drawn), then a little more.
run_and_shoot() {
    e2e_start
    wait_for_window "^Lindora \| FPS: [0-9]+$" 30
    sleep 1
    screenshot "$1"
    press Escape
    wait_for_exit 20
    [ "$STATUS" -eq 0 ] || { cat "$LOG" >&2; fail "exit status $STATUS after Escape"; }
}

run_and_shoot "$WORK/start.png"
echo "centre: $(pixel "$WORK/start.png" $((X0 + W / 2)) $((Y0 + H / 2)))"
near "$(pixel "$WORK/start.png" $((X0 + W / 2)) $((Y0 + H / 2)))" "48 112 192" ||
    fail "the centre shows $(pixel "$WORK/start.png" $((X0 + W / 2)) $((Y0 + H / 2))), not the sky face ahead"
near "$(pixel "$WORK/start.png" $((X0 + 100)) $((Y0 + 300)))" "48 112 192" || fail "the sky does not fill the view"

# The logo: at y = 600 - 100/2 = 550, 60x30 after scaling: screen rows 20..50.
logo=$(pixel "$WORK/start.png" $((X0 + 30)) $((Y0 + 35)))
near "$logo" "208 32 32" || fail "the logo's place shows $logo"

# Labels, white on the sky: the title's baseline at y = 580 (screen row 20),
# "Engine off" at y = 70 (row 530). Beside them, only sky.
title=$(bright_share "$WORK/start.png" $((X0 + 10)) $((Y0 + 4)) 60 16)
engine=$(bright_share "$WORK/start.png" $((X0 + 10)) $((Y0 + H - 70 - 14)) 60 16)
beside=$(bright_share "$WORK/start.png" $((X0 + 300)) $((Y0 + H - 70 - 14)) 60 16)
echo "white share: title $title, engine label $engine, beside $beside"
awk -v t="$title" -v e="$engine" -v b="$beside" 'BEGIN { exit !(t > 0.08 && e > 0.08 && b == 0) }' ||
    fail "no label text where the labels are (title $title, engine $engine, beside $beside)"
grep -q "^Loading cube map" "$LOG" || fail "no cube map was loaded"

# Without the sky images, the logo and the font: a clean start, the clear
# colour for the sky, and a line for each.
rm -rf "$WORK/Skybox" "$WORK/opengl_logo.png" "$WORK/fonts/arial.ttf"
run_and_shoot "$WORK/bare.png"
centre=$(pixel "$WORK/bare.png" $((X0 + W / 2)) $((Y0 + H / 2)))
near "$centre" "179 179 255" || fail "without a sky the centre shows $centre, not the clear colour"
grep -q "^Sky box: no cube map" "$LOG" || { cat "$LOG" >&2; fail "no log line about the missing sky"; }
grep -q "opengl_logo.png" "$LOG" || fail "no log line about the missing logo"
grep -q "^Font fonts/arial.ttf could not be read" "$LOG" || fail "no log line about the missing font"
echo "PASS"
