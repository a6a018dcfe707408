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
