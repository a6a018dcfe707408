# Shared helpers of the whole-program tests. Each test script runs itself
# again under a private Xvfb server (private_display.bash) unless LINDORA_E2E_INNER is
# set, copies the data folder to a temporary directory and runs the real
# binary there.

fail() { echo "FAIL: $*" >&2; exit 1; }

# e2e_setup BINARY DATA_DIR: sets BIN, WORK (a temporary copy of the data
# folder, removed on exit) and LOG.
e2e_setup() {
    BIN=$(readlink -f "$1")
    local data=$2
    [ -x "$BIN" ] || fail "no binary at $1"
    [ -d "$data" ] || fail "no data folder at $data"
    WORK=$(mktemp -d /tmp/lindora-e2e-XXXXXX)
    trap 'e2e_cleanup' EXIT
    cp -a "$data/." "$WORK/"
    LOG=$WORK/run.log
}

e2e_cleanup() {
    if [ -n "${PID:-}" ] && kill -0 "$PID" 2>/dev/null; then
        kill -9 "$PID" 2>/dev/null || true
    fi
    [ -n "${KEEP_E2E:-}" ] || rm -rf "$WORK"
}

# Starts the simulator in the data copy; its output goes to $LOG.
e2e_start() {
    (cd "$WORK" && exec "$BIN" >"$LOG" 2>&1) &
    PID=$!
}

# wait_for_window PATTERN SECONDS: waits until a window whose name matches
# appears; sets WID. llvmpipe is slow, so this waits by time, not frames.
wait_for_window() {
    local pattern=$1 seconds=$2 i
    for ((i = 0; i < seconds * 5; i++)); do
        WID=$(xdotool search --name "$pattern" 2>/dev/null | head -n 1 || true)
        [ -n "$WID" ] && return 0
        kill -0 "$PID" 2>/dev/null || { cat "$LOG" >&2; fail "the simulator exited before a window named '$pattern' appeared"; }
        sleep 0.2
    done
    cat "$LOG" >&2
    fail "no window named '$pattern' within $seconds s"
}

# press KEY: a real key press through the XTEST extension, to the focused window.
press() {
    xdotool windowfocus --sync "$WID" 2>/dev/null || true
    xdotool key --delay 50 "$1"
}

# hold KEY SECONDS
hold() {
    xdotool windowfocus --sync "$WID" 2>/dev/null || true
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}

# wait_for_exit SECONDS: waits for the simulator to end; sets STATUS.
wait_for_exit() {
    local seconds=$1 i
    for ((i = 0; i < seconds * 10; i++)); do
        if ! kill -0 "$PID" 2>/dev/null; then
            wait "$PID" && STATUS=0 || STATUS=$?
            PID=
            return 0
        fi
        sleep 0.1
    done
    cat "$LOG" >&2
    fail "the simulator did not exit within $seconds s"
}

screenshot() {
    import -window root "$1" || fail "cannot take a screenshot"
}

# check_clean_log LOG: fails, showing them, on any lines that report a
# refusal, a missing or unreadable file, an error (the driver's shader
# compile and link logs say "error"), a failure, or bad data replaced by a
# stand-in ("...; using ...", "...; ignored").
check_clean_log() {
    local patterns='refus|cannot|can not|could not|missing|not found|no such|does not exist|error|fail|; using |ignored|no cube map'
    local bad
    bad=$( (grep -inE "$patterns" "$1" || true; grep -n '^SOIL result: ' "$1" | grep -vE 'Image loaded( from memory)?$' || true) | sort -n -u)
    [ -z "$bad" ] || { echo "$bad" >&2; fail "the log reports faults (above)"; }
}

# grab AREA FILE: a screenshot of one screen area only (WxH+X+Y), which is
# far quicker to take and compare than the whole screen. Callers often test
# what follows with || (where set -e is off), so a failed grab fails here.
grab() {
    import -window root -crop "$1" +repage "$2" || fail "cannot grab the screen area $1"
}

# profile SHOT: the mean brightness of each column of a shot, one number per
# column.
profile() {
    convert "$1" -colorspace Gray -scale "$(identify -format %w "$1")x1!" -depth 8 gray:- | od -An -v -tu1
}

# best_shift A B MAX: how far the picture moved along x from shot A to shot
# B: prints the shift s (-MAX..MAX pixels; B's column x shows what A's
# column x + s showed, so s > 0 means it moved left), the mean column
# difference at s and that at no shift.
best_shift() {
    local a b
    a=$(profile "$1" | tr -s ' \n' ' ')
    b=$(profile "$2" | tr -s ' \n' ' ')
    awk -v a="$a" -v b="$b" -v max="$3" 'BEGIN {
        n = split(a, A, " "); split(b, B, " ")
        best = -1
        for (s = -max; s <= max; s++) {
            sum = 0; count = 0
            for (i = 1; i <= n; i++)
                if (i + s >= 1 && i + s <= n) { d = A[i + s] - B[i]; sum += d < 0 ? -d : d; count++ }
            if (count < n / 2) continue
            e = sum / count
            if (s == 0) zero = e
            if (best < 0 || e < best) { best = e; bestS = s }
        }
        printf "%d %.2f %.2f\n", bestS, best, zero
    }'
}

# pixels_apart A B [FUZZ]: how many pixels of two shots of one size differ
# (by more than FUZZ, a percentage of the colour range). compare exits 1
# when they differ and 2 when it could not compare them (a missing or
# unreadable file, two sizes); an error text is never read as a count.
pixels_apart() {
    local out status=0
    out=$(compare -metric AE -fuzz "${3:-0}%" "$1" "$2" null: 2>&1) || status=$?
    out=${out%% *}
    [ "$status" -le 1 ] && [[ $out =~ ^[0-9]+(\.[0-9]+)?(e\+?[0-9]+)?$ ]] ||
        { echo "FAIL: cannot compare $1 with $2 (status $status): $out" >&2; return 2; }
    echo "$out"
}

# same_shot A B: true when two shots are identical; a failed comparison
# fails the test.
same_shot() {
    local count
    count=$(pixels_apart "$1" "$2") || exit 1
    awk -v c="$count" 'BEGIN { exit !(c == 0) }'
}

# settled AREA SHOT SECONDS: grabs the area until two grabs in a row agree
# (llvmpipe may be seconds behind the input), leaving the last in SHOT.
settled() {
    local previous=$2.previous.png i
    grab "$1" "$previous"
    for ((i = 0; i < $3 * 2; i++)); do
        sleep 0.5
        grab "$1" "$2"
        same_shot "$previous" "$2" && return 0
        mv "$2" "$previous"
    done
    fail "the picture did not settle within $3 s"
}

# changed_from AREA BEFORE SHOT SECONDS: waits until the area differs from
# the shot BEFORE, then until it settles, into SHOT.
changed_from() {
    local i
    for ((i = 0; i < $4 * 2; i++)); do
        grab "$1" "$3"
        same_shot "$2" "$3" || { settled "$1" "$3" "$4"; return 0; }
        sleep 0.5
    done
    fail "the picture did not change within $4 s"
}

# window_area: sets X0 Y0 (the screen position of the window $WID's
# content: there is no window manager, so no frame) and W H (its size).
window_area() {
    local info geometry
    info=$(xdotool getwindowgeometry "$WID")
    read -r X0 Y0 <<<"$(sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p' <<<"$info")"
    geometry=$(sed -n 's/.*Geometry: //p' <<<"$info")
    W=${geometry%x*} H=${geometry#*x}
}

# area_of FX FY FW FH: the screen area (WxH+X+Y) covering that fraction of
# the window (fractions of its width and height from its top-left corner),
# so that checks hold at any window size game.xml asks for.
area_of() {
    awk -v x0="$X0" -v y0="$Y0" -v w="$W" -v h="$H" -v fx="$1" -v fy="$2" -v fw="$3" -v fh="$4" \
        'BEGIN { printf "%dx%d+%d+%d\n", fw * w, fh * h, x0 + fx * w, y0 + fy * h }'
}

# line_areas: the screen areas that the demo drive (tools/demo.sh) watches on
# the default data, in the window at X0 Y0 W H: the read-outs in the lower
# left corner, the gear ratio alone (its baseline 55 px above the bottom),
# the middle of the view (it changes whole when the camera moves), the
# line's display in the upper right corner, the dashboard's lamps in the
# lower right one, and the pavement right of the street ahead of the
# driver's seat, where the people of the first stop wait and walk.
line_areas() {
    LABELS=$(area_of 0 0.86 0.2 0.14)
    GEAR="200x18+$X0+$((Y0 + H - 55 - 15))"
    VIEW=$(area_of 0.35 0.3 0.3 0.3)
    BOARD=$(area_of 0.67 0.0 0.33 0.16)
    LAMPS=$(area_of 0.5 0.95 0.5 0.05)
    PAVEMENT=$(area_of 0.8 0.4 0.2 0.45)
}

# changed_share A B: the share (0..1) of the pixels of two shots of one size
# that differ by more than 6 % in colour: llvmpipe's output is exact, but a
# tree swaying in the wind or a wheel settling should not count as a change.
# A failed comparison prints nothing and returns 2: call it as
# share=$(changed_share A B) || exit 1.
changed_share() {
    local count size
    count=$(pixels_apart "$1" "$2" 6) || return 2
    size=$(identify -format '%w %h' "$1") || { echo "FAIL: cannot read the size of $1" >&2; return 2; }
    awk -v c="$count" -v s="$size" 'BEGIN { split(s, d, " "); printf "%.4f\n", c / (d[1] * d[2]) }'
}

# crop SHOT AREA OUT: one area (WxH+X+Y, in screen pixels) of a full-screen shot.
crop() {
    convert "$1" -crop "$2" +repage "$3"
}

# frame_gap: the seconds between two grabs that must show different frames:
# four frames at the rate the window's title last showed, at least 1 s and
# at most 3 s (under load llvmpipe draws a frame every few seconds).
frame_gap() {
    local fps
    fps=$(xdotool getwindowname "$WID" 2>/dev/null | sed -n 's/.*FPS: \([0-9]*\)$/\1/p' || true)
    awk -v f="${fps:-0}" 'BEGIN { g = f > 0 ? 4 / f : 3; if (g < 1) g = 1; if (g > 3) g = 3; printf "%.2f\n", g }'
}

# wait_still AREA SHOT SECONDS [SHARE]: grabs the area until two grabs a
# frame gap apart (see frame_gap) differ in at most SHARE (default 0.02) of
# their pixels, leaving the last in SHOT: grabs closer together than a few
# frames would often see one frame twice. Returns 1 if it never settles
# within SECONDS (SHOT then holds the last grab).
wait_still() {
    local previous=$2.previous.png share gap deadline
    gap=$(frame_gap)
    deadline=$((SECONDS + $3))
    grab "$1" "$previous"
    while ((SECONDS < deadline)); do
        sleep "$gap"
        grab "$1" "$2"
        share=$(changed_share "$previous" "$2") || exit 1
        awk -v s="$share" -v m="${4:-0.02}" 'BEGIN { exit !(s <= m) }' && return 0
        mv "$2" "$previous"
    done
    mv "$previous" "$2"
    return 1
}

# wait_share AREA REFERENCE SECONDS TEST SHARE: grabs the area once a second
# until its changed share against the shot REFERENCE passes TEST (an awk
# comparison of s with the limit m). Returns 1 if it never does.
wait_share() {
    local now=$2.now.png i share
    for ((i = 0; i < $3; i++)); do
        grab "$1" "$now"
        share=$(changed_share "$2" "$now") || exit 1
        awk -v s="$share" -v m="$5" "BEGIN { exit !($4) }" && return 0
        sleep 1
    done
    return 1
}

# wait_changed AREA BEFORE SECONDS [SHARE]: waits until the area differs from
# the shot BEFORE in more than SHARE (default 0.01) of its pixels.
wait_changed() { wait_share "$1" "$2" "$3" "s > m" "${4:-0.01}"; }

# wait_like AREA REFERENCE SECONDS SHARE: waits until the area differs from
# the shot REFERENCE in at most SHARE of its pixels: it shows again what it
# showed then.
wait_like() { wait_share "$1" "$2" "$3" "s <= m" "$4"; }

# spread SHOT: the standard deviation of a shot's brightness (0..1). Bare
# asphalt is nearly flat (about 0.01); the bus's rear, with its lights,
# bumper and number plate, is not (about 0.09).
spread() {
    convert "$1" -colorspace Gray -format '%[fx:standard_deviation]\n' info: ||
        { echo "FAIL: cannot read $1" >&2; return 2; }
}

# wait_plain AREA SECONDS MAX: waits until the area's spread is at most MAX:
# what stood there has gone, leaving plain road. Returns 1 if it never is.
wait_plain() {
    local now=${SCRATCH:-$WORK}/plain.png i value
    for ((i = 0; i < $2; i++)); do
        grab "$1" "$now"
        value=$(spread "$now") || exit 1
        awk -v v="$value" -v m="$3" 'BEGIN { exit !(v <= m) }' && return 0
        sleep 1
    done
    return 1
}

# press_seen KEY AREA SECONDS WHAT [SHARE]: presses KEY and waits until the
# screen area shows it (see wait_changed); fails, saying WHAT did not happen,
# when it never does. A
# key sent to a window is not a key the program saw: the picture is the
# proof that it arrived.
press_seen() {
    local before=${SCRATCH:-$WORK}/before-key.png
    grab "$2" "$before"
    press "$1"
    wait_changed "$2" "$before" "$3" "${5:-0.01}" || fail "$4 within $3 s of the key $1"
}

# wav_marks WAV MARKS: turns "BYTES EVENT" lines (the size of OpenAL Soft's
# wave writer's file when the event happened: it writes as it plays, in real
# time) into "SECONDS EVENT" lines, seconds into the recording.
wav_marks() {
    python3 - "$1" "$2" <<'PY'
import struct, sys
wav, marks = sys.argv[1], sys.argv[2]
with open(wav, "rb") as f:
    head = f.read(4096)
pos, rate, frame, data = 12, 0, 0, 0
while pos + 8 <= len(head):
    chunk, size = head[pos:pos + 4], struct.unpack("<I", head[pos + 4:pos + 8])[0]
    if chunk == b"fmt ":
        channels, rate = struct.unpack("<HI", head[pos + 10:pos + 16])
        frame = channels * struct.unpack("<H", head[pos + 22:pos + 24])[0] // 8
    if chunk == b"data":
        data = pos + 8
        break
    pos += 8 + size + (size & 1)
if not (rate and frame and data):
    sys.exit("%s: not a wave file the writer made" % wav)
for line in open(marks):
    size, event = line.rstrip("\n").split(" ", 1)
    print("%.2f %s" % (max(0, int(size) - data) / (rate * frame), event))
PY
}

# check_shutdown LOG: the shutdown after Escape released in its order: the
# bus first (its wheel joints with it), then the sound manager, then the
# scene (with it the physics manager, which the scene held last); the
# resource cache goes last, and nothing is released twice.
check_shutdown() {
    local log=$1 order start previous=0 line n
    order=("Bus Destruktor" "Hinge2 Constraint - Destruktor" "SoundManager: Destructor"
           "Destroy SceneObject: " "Ilosc polaczen na stosie: " "ResourceManager: Destruktor")
    start=$(grep -n -m 1 "^Bus Destruktor$" "$log" | cut -d: -f1)
    [ -n "$start" ] || fail "no shutdown in the log"
    for line in "${order[@]}"; do
        n=$(tail -n "+$start" "$log" | grep -n -m 1 -F "$line" | cut -d: -f1 || true)
        [ -n "$n" ] || fail "shutdown did not log \"$line\""
        [ "$n" -gt "$previous" ] || fail "shutdown logged \"$line\" out of order"
        previous=$n
    done
    [ "$(tail -n 1 "$log")" = "ResourceManager: Destruktor" ] || fail "the log does not end with the resource cache's release"
    for line in "Bus Destruktor" "SoundManager: Destructor" "Ilosc polaczen na stosie: "; do
        [ "$(grep -c -F "$line" "$log")" -eq 1 ] || fail "\"$line\" logged more than once"
    done
}
