# Shared helpers of the whole-program tests. Each test script runs itself
# again under a private Xvfb server (xvfb-run -a) unless LINDORA_E2E_INNER is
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
    import -window root "$1"
}

# check_clean_log LOG: fails, showing them, on any lines that report a
# refusal, a missing or unreadable file, an error (the driver's shader
# compile and link logs say "error"), a failure, or bad data replaced by a
# stand-in ("...; using ...", "...; ignored").
check_clean_log() {
    local patterns='refus|cannot|can not|could not|missing|not found|no such|does not exist|error|fail|; using |ignored|no cube map'
    local bad
    bad=$( (grep -inE "$patterns" "$1" || true; grep -n '^SOIL result: ' "$1" | grep -v 'Image loaded$' || true) | sort -n -u)
    [ -z "$bad" ] || { echo "$bad" >&2; fail "the log reports faults (above)"; }
}

# grab AREA FILE: a screenshot of one screen area only (WxH+X+Y), which is
# far quicker to take and compare than the whole screen.
grab() {
    import -window root -crop "$1" +repage "$2"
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

# same_shot A B: true when two shots are identical.
same_shot() {
    [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]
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
