#!/usr/bin/env bash
# Runs a command on an Xvfb server of its own, as xvfb-run -a would, without
# its race: xvfb-run picks the first display number whose lock file is gone
# and, at exit, kills its server without waiting for it, so a test started
# right after the last one could pick that number while the old server still
# held it, and found no display. Here the server picks a free number itself
# (-displayfd) and names it once it takes clients, and it is gone before
# this script returns. -noreset: by default the server starts over whenever
# its last client leaves, and a client connecting meanwhile (the simulator
# just after an xdotool call) finds no display.
#   private_display.bash "SERVER OPTIONS" COMMAND [ARGS...]
set -u
options=$1
shift
pipe_dir=$(mktemp -d /tmp/lindora-display-XXXXXX)
mkfifo "$pipe_dir/number"
# shellcheck disable=SC2086  # the options are words for the server
Xvfb -displayfd 3 -nolisten tcp -noreset $options 3>"$pipe_dir/number" 2>"$pipe_dir/server.log" &
server=$!
stop_server() {
    kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$pipe_dir"
}
trap stop_server EXIT
# The number comes when the server takes clients; end of file if it died.
number=$(timeout 60 head -n 1 "$pipe_dir/number")
if [ -z "$number" ]; then
    echo "FAIL: no private Xvfb server could be started:" >&2
    cat "$pipe_dir/server.log" >&2
    exit 1
fi
DISPLAY=":$number" "$@"
