#!/usr/bin/env bash
# Names in data files that lead out of the data folder: "../" that climbs
# above it, absolute paths and symbolic links pointing out. Each is refused
# with one line naming it, the simulator
# starts, draws and ends on Escape with status 0, and nothing outside the
# data copy is read or written.
#
# Beside the copy, outside/ holds a file of the right kind for every name
# below, each carrying OUTSIDE-SENTINEL where its loader logs it. Proof that
# none was read: with strace (when it works here), no file outside the copy
# is opened, and none at all for writing but the driver's shader cache and
# /dev; without it, the sentinel text never reaches the log. Either way, no
# file outside the copy appears or changes. A FIFO or an unreadable file
# would not do: the loaders refuse what is not a regular file before they
# read it, which would hide an escape, and root reads any file.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.bash"
. "$HERE/hostile.bash"
hostile_setup "$1" "$2"

OUT=$ROOT/outside
mkdir -p "$OUT"
cp -a "$BASE/Objects/Crate" "$OUT/Crate"
sed -i 's/author="[^"]*"/author="OUTSIDE-SENTINEL"/' "$OUT/Crate/object.xml"
cp "$OUT/Crate/object.xml" "$OUT/object.xml"
sed 's/author="[^"]*"/author="OUTSIDE-SENTINEL"/' "$BASE/RoadProfiles/Street/profile.xml" >"$OUT/profile.xml"
sed 's/heightmap="[^"]*"/heightmap="OUTSIDE-SENTINEL.png"/' "$BASE/Maps/E2E/scene.xml" >"$OUT/scene.xml"
sed 's/<Object name="bus">/<Object name="OUTSIDE-SENTINEL">/' "$BASE/Buses/CityLiner/config.xml" >"$OUT/config.xml"
sed 's/author="[^"]*"/author="OUTSIDE-SENTINEL"/' "$BASE/Parts/CityDiesel.xml" >"$OUT/e.xml"
sed 's/author="[^"]*"/author="OUTSIDE-SENTINEL"/' "$BASE/Parts/CityAutomatic.xml" >"$OUT/g.xml"
cp "$BASE/Objects/Crate/crate.3ds" "$OUT/crate.3ds"
cp "$BASE/Buses/CityLiner/body.3ds" "$OUT/b.3ds"
cp "$BASE/Objects/Crate/crate.png" "$OUT/crate.png"
cp "$BASE/Maps/E2E/heightmap.png" "$OUT/h.png"
cp "$BASE/Objects/Fountain/fountain.wav" "$OUT/f.wav"
cp "$BASE/Parts/engine_diesel.wav" "$OUT/e.wav"
cp "$BASE/Shaders/Lighting.glsl" "$OUT/l.glsl"
# Lower-case: texture names are lowered before they are opened.
LOWER_OUT=$(tr '[:upper:]' '[:lower:]' <<<"$OUT")

if strace -f -qq --seccomp-bpf -o /dev/null true 2>/dev/null; then
    HOSTILE_WRAP="strace -f -qq --seccomp-bpf -o $ROOT/trace -e trace=open,openat,openat2,creat,truncate,rename,renameat,renameat2,unlink,unlinkat,mkdir,mkdirat,link,linkat,symlink,symlinkat"
    echo "strace: every file the simulator opens is checked"
else
    HOSTILE_WRAP=
    echo "strace cannot trace here: only the sentinel texts and the folder listing are checked"
fi

# What lies outside the copy, with sizes and times, to compare after each run.
outside_listing() {
    find "$ROOT" -mindepth 1 -path "$CASE" -prune -o -path "$ROOT/logs" -prune -o -path "$ROOT/trace" -prune -o -printf '%p %s %T@\n' | sort
}
BEFORE=$(outside_listing)

# Fails when anything of OUTSIDE-SENTINEL reached the log, when a file
# outside the copy appeared or changed, or when the trace shows an open of
# a file outside the copy (any open) or outside the copy, /dev and the
# driver's shader cache (opens for writing and every other traced call).
nothing_outside() {
    ! grep -n OUTSIDE-SENTINEL "$CASE_LOG" || fail "$1: a file outside the data folder was read (above)"
    [ "$(outside_listing)" = "$BEFORE" ] ||
        { diff <(echo "$BEFORE") <(outside_listing) >&2 || true; fail "$1: something outside the data copy changed"; }
    [ -n "$HOSTILE_WRAP" ] || return 0
    python3 - "$ROOT/trace" "$CASE" <<'PY' || fail "$1: the simulator opened files outside the data folder (above)"
import os, re, sys
trace, case = sys.argv[1], os.path.realpath(sys.argv[2])
root = os.path.dirname(case)
allowed_writes = ("/dev/", os.path.expanduser("~/.cache/mesa_shader_cache/"))
bad = []
for line in open(trace, errors="replace"):
    m = re.search(r'^\d+\s+(\w+)\((?:AT_FDCWD, )?"([^"]*)"', line)
    if not m:
        continue
    call, path = m.groups()
    real = os.path.realpath(os.path.join(case, path))
    inside = real == case or real.startswith(case + "/")
    # Even a failed attempt on a file beside the copy is an escape: refused
    # names are never opened.
    beside = real.startswith(root + "/") and not inside
    writes = call not in ("open", "openat", "openat2") or re.search(r"O_WRONLY|O_RDWR|O_CREAT|O_TRUNC", line)
    wrote_elsewhere = writes and not inside and not real.startswith(allowed_writes) and " = -1 " not in line
    if beside or wrote_elsewhere:
        bad.append(line.strip())
for line in bad[:10]:
    print(line, file=sys.stderr)
sys.exit(1 if bad else 0)
PY
}

# path_case NAME PATTERN SETUP: a hostile_case that must leave the outside alone.
path_case() {
    hostile_case "$1" runs "$2" "$3"
    nothing_outside "$1"
}

refused() { printf '^Refused path outside the data folder: "%s"$' "$1"; }

#         what                        the line that says so                                        set-up
path_case "map ../"                   "$(refused Maps/../../outside/scene.xml)"                   'sed -i "s#<Map name=\"E2E\"/>#<Map name=\"../../outside\"/>#" game.xml'
path_case "map absolute"              "$(refused "$OUT/scene.xml")"                               "sed -i 's#<Map name=\"E2E\"/>#<Map name=\"$OUT\"/>#' game.xml"
path_case "bus ../"                   '^Refused path outside the data folder: "Buses/../../outside/config.xml"; the bus is not built$' 'sed -i "s#model=\"CityLiner\"#model=\"../../outside\"#" game.xml'
path_case "object type ../"           "$(refused Objects/../../outside/object.xml)"               'sed -i "s#name=\"Crate\"#name=\"../../outside\"#" Maps/E2E/scene.xml'
path_case "object folder linked out"  "$(refused Objects/Crate/object.xml)"                       "rm -r Objects/Crate; ln -s '$OUT/Crate' Objects/Crate"
path_case "model ../"                 "$(refused Objects/Crate/../../../outside/crate.3ds)"       'sed -i "s#model=\"crate.3ds\"#model=\"../../../outside/crate.3ds\"#" Objects/Crate/object.xml'
path_case "model absolute"            "$(refused "$OUT/crate.3ds")"                               "sed -i 's#model=\"crate.3ds\"#model=\"$OUT/crate.3ds\"#' Objects/Crate/object.xml"
path_case "texture ../"               '^Texture refused, path outside the data folder: "Objects/Crate/../../../outside/crate.png"$' \
    'sed -i "s#diffuse_texture=\"crate.png\"#diffuse_texture=\"../../../outside/crate.png\"#" Objects/Crate/crate_mat.xml'
path_case "texture absolute"          "^Texture refused, path outside the data folder: \"$LOWER_OUT/crate.png\"$" \
    "sed -i 's#diffuse_texture=\"crate.png\"#diffuse_texture=\"$OUT/crate.png\"#' Objects/Crate/crate_mat.xml"
path_case "texture linked out"        '^Texture refused, path outside the data folder: "Objects/Crate/crate.png"$' "rm Objects/Crate/crate.png; ln -s '$OUT/crate.png' Objects/Crate/crate.png"
path_case "height map ../"            "$(refused Maps/E2E/../../../outside/h.png)"                'sed -i "s#heightmap=\"heightmap.png\"#heightmap=\"../../../outside/h.png\"#" Maps/E2E/scene.xml'
path_case "road profile ../"          "$(refused RoadProfiles/../../outside/profile.xml)"         'sed -i "s#profile=\"Street\"#profile=\"../../outside\"#" Maps/E2E/scene.xml'
path_case "object sound ../"          "$(refused Objects/Fountain/../../../outside/f.wav)"        'sed -i "s#file=\"fountain.wav\"#file=\"../../../outside/f.wav\"#" Objects/Fountain/object.xml'
path_case "bus body model ../"        "$(refused Buses/CityLiner/../../../outside/b.3ds)"         'sed -i "s#body model=\"body.3ds\"#body model=\"../../../outside/b.3ds\"#" Buses/CityLiner/config.xml'
path_case "engine ../"                '^Refused path outside the data folder: "Parts/../../outside/e.xml"; the engine has no torque curve$' 'sed -i "s#<Engine model=\"CityDiesel\"#<Engine model=\"../../outside/e\"#" Buses/CityLiner/config.xml'
path_case "gearbox absolute"          "^Refused path outside the data folder: \"$OUT/g.xml\"; the gearbox has no gears$" \
    "sed -i 's#<Gearbox model=\"CityAutomatic\"#<Gearbox model=\"$OUT/g\"#' Buses/CityLiner/config.xml"
path_case "engine sound ../"          "$(refused Parts/../../outside/e.wav)"                      'sed -i "s#file=\"engine_diesel.wav\"#file=\"../../outside/e.wav\"#" Parts/CityDiesel.xml'
path_case "shader include ../"        "$(refused Shaders/../../outside/l.glsl)"                   'sed -i "s#include \"Lighting.glsl\"#include \"../../outside/l.glsl\"#" Shaders/shader.frag'
echo "PASS: $CASES cases"
