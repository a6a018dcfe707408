#!/usr/bin/env bash
# Runs one fuzzer for a fixed time on a copy of its seed corpus, so that the
# inputs it keeps are never written into the repository; a crash leaves its
# input in the artifact folder, named after the fuzzer.
#   run.sh FUZZER SEED_FOLDER SECONDS ARTIFACT_FOLDER [DICTIONARY]
set -euo pipefail
fuzzer=$1 seeds=$2 seconds=$3 artifacts=$4 dict=${5:-}

work=$(mktemp -d "${TMPDIR:-/tmp}/lindora-fuzz-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$artifacts"
cp -R "$seeds/." "$work/corpus/"

args=(-max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 -print_final_stats=1
      -artifact_prefix="$artifacts/$(basename "$fuzzer")-")
[ -n "$dict" ] && [ -f "$dict" ] && args+=(-dict="$dict")
# The fuzzer's own data folder goes under $work too, so nothing outlives the run.
TMPDIR="$work" "$fuzzer" "${args[@]}" "$work/corpus"
