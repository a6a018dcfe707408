# Shared by the hostile-data scripts (hostile_*.sh): a small world made from
# a copy of the data folder, and one run of the real simulator per case on a
# fresh copy of it with one thing broken. Sourced after lib.bash.
#
# A case passes when the simulator neither crashes nor reports a sanitizer
# fault, ends the way the case expects, and its log (standard output and
# error together) has a line matching the case's pattern: the line that
# names the file and says what was wrong. Each case prints that line and
# its time, so the test's output shows what the program says about each
# fault.

# hostile_setup BINARY DATA_DIR: BIN; ROOT (a temporary folder removed on
# exit); BASE, the small world: the map "E2E" (a 32 px flat height map, a
# crate, the fountain with its sound, a tree and one straight road), the
# default bus, 64 px sky faces and a 640x480 window. The default town takes
# 10 s to its first frame under llvmpipe, this about 3.
#
# Outside a private Xvfb server it first runs the calling script again under
# one (private_display.bash, which keeps the server from resetting between
# one run's simulator and the next).
hostile_setup() {
    if [ -z "${LINDORA_E2E_INNER:-}" ]; then
        LINDORA_E2E_INNER=1 exec bash "$(dirname "$(readlink -f "$0")")/private_display.bash" "-screen 0 1280x1024x24" bash "$0" "$1" "$2"
    fi
    BIN=$(readlink -f "$1")
    local data=$2
    [ -x "$BIN" ] || fail "no binary at $1"
    [ -d "$data" ] || fail "no data folder at $data"
    ROOT=$(mktemp -d /tmp/lindora-hostile-XXXXXX)
    trap 'hostile_cleanup' EXIT
    BASE=$ROOT/base
    CASE=$ROOT/case
    LOG=$ROOT/run.log
    mkdir "$BASE" "$ROOT/logs"
    cp -a "$data/." "$BASE/"
    rm -rf "$BASE/Maps/Lindora"
    local face
    for face in rt lt up dn ft bk; do
        convert "$BASE/Skybox/$face.bmp" -resize 64x64 "BMP3:$BASE/Skybox/$face.bmp"
    done
    mkdir -p "$BASE/Maps/E2E"
    convert -size 32x32 xc:black -depth 8 "PNG8:$BASE/Maps/E2E/heightmap.png"
    cp "$data/Maps/Lindora/grass.png" "$BASE/Maps/E2E/"
    cat >"$BASE/Maps/E2E/heightmap_mat.xml" <<'XML'
<Materials>
    <Material type="solid" name="Grass" ambient="1,1,1,1" diffuse="1,1,1,1" specular="0.05,0.05,0.05,1" diffuse_texture="grass.png" normalmap_texture="" alpha_texture="" shininess="5" transparency="0" offset="0,0" scale="8,8"/>
</Materials>
XML
    cat >"$BASE/Maps/E2E/scene.xml" <<'XML'
<Scene>
    <Start position="0,0.2,0" rotation="0,-90,0" />
    <Terrain heightmap="heightmap.png" material="Grass" />
    <Objects>
        <Object name="Crate" position="-8,0.5,3" rotation="0,0,0" />
        <Object name="Fountain" position="8,0,8" rotation="0,0,0" />
        <Object name="Tree1" position="-8,0,-8" rotation="0,0,0" />
    </Objects>
    <Roads>
        <Road name="Main" profile="Street">
            <Segment type="line" radius="0" beginPoint="10,0.08,0" endPoint="-10,0.08,0" points="2" interpolation="lin" />
        </Road>
    </Roads>
</Scene>
XML
    cat >"$BASE/game.xml" <<'XML'
<Game><Resolution x="640" y="480"/><Map name="E2E"/><Bus model="CityLiner"/></Game>
XML
    # A working OpenAL without a sound card, so that sound files are loaded.
    export ALSOFT_DRIVERS=null
    # Only read by a sanitizer build of the simulator (the e2e_hostile_*
    # _sanitizer tests, or by hand): faults in reading the data are what is
    # looked for. Leaks are not (LeakSanitizer cannot run under strace
    # either), and e2e_leaks covers them.
    export ASAN_OPTIONS=detect_leaks=0
    CASES=0
}

hostile_cleanup() {
    if [ -n "${PID:-}" ] && kill -0 "$PID" 2>/dev/null; then
        kill -9 "$PID" 2>/dev/null || true
    fi
    [ -n "${KEEP_E2E:-}" ] || rm -rf "$ROOT"
}

# in_data FILE TEXT: replaces a file of the case's copy (never writes through
# to the base).
in_data() {
    mkdir -p "$(dirname "$1")"
    rm -f "$1"
    printf '%s\n' "$2" >"$1"
}

# truncate_to FILE BYTES: keeps the first BYTES of a file.
truncate_to() {
    head -c "$2" "$1" >"$1.cut" && mv "$1.cut" "$1"
}

# garbage FILE [OFFSET LENGTH]: random bytes (the same ones every run) over
# the whole file, or over LENGTH bytes from OFFSET.
garbage() {
    python3 -c 'import os, random, sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
start = int(sys.argv[2]) if len(sys.argv) > 2 else 0
length = int(sys.argv[3]) if len(sys.argv) > 3 else len(data)
data[start:start + length] = random.Random(7).randbytes(length)
open(path, "wb").write(data)' "$@"
}

# hostile_case NAME OUTCOME PATTERN SETUP
#   SETUP   shell commands run in the fresh copy to break one thing
#   OUTCOME "runs": a window that shows the frame rate, then Escape, status
#           0. (No data file may stop the simulator: only a missing window
#           or OpenGL 3.3 does, which startup.sh covers.)
#   PATTERN extended regular expression for the log line naming the fault;
#           "-" where the program takes the bad data without a word today
# Sets CASE_LOG for extra checks by the caller. With HOSTILE_CASE_LIMIT=N
# the script passes after its first N cases (each case's extra checks stand
# between it and the next case, so they have run).
hostile_case() {
    local name=$1 outcome=$2 pattern=$3 setup=$4 started=$SECONDS line
    if [ -n "${HOSTILE_CASE_LIMIT:-}" ] && [ "$CASES" -ge "$HOSTILE_CASE_LIMIT" ]; then
        echo "PASS: the first $CASES cases"
        exit 0
    fi
    rm -rf "$CASE"
    cp -a "$BASE" "$CASE"
    (cd "$CASE" && eval "$setup") || fail "$name: its set-up failed"
    ! diff -rq --no-dereference "$BASE" "$CASE" >/dev/null || fail "$name: its set-up changed nothing"
    LOG=$ROOT/logs/$CASES.log
    CASE_LOG=$LOG
    CASES=$((CASES + 1))
    (cd "$CASE" && exec ${HOSTILE_WRAP:-} "$BIN" >"$LOG" 2>&1) &
    PID=$!
    [ "$outcome" = runs ] || fail "$name: unknown outcome $outcome"
    wait_for_window "^Lindora \| FPS: [0-9]+$" 90
    press Escape
    wait_for_exit 30
    [ "$STATUS" -eq 0 ] || { tail -n 30 "$LOG" >&2; fail "$name: status $STATUS after Escape"; }
    if grep -qE 'Sanitizer|runtime error:|^terminate called|Assertion .* failed' "$LOG"; then
        grep -E -A 5 'Sanitizer|runtime error:|^terminate called|Assertion .* failed' "$LOG" >&2
        fail "$name: a fault was reported (above)"
    fi
    if [ "$pattern" = - ]; then
        line="(no line)"
    else
        line=$(grep -E -m 1 -- "$pattern" "$LOG" || true)
        [ -n "$line" ] || { tail -n 40 "$LOG" >&2; fail "$name: no log line matches /$pattern/"; }
    fi
    printf 'ok  %-34s %3ds  %s\n' "$name" $((SECONDS - started)) "$line"
}
