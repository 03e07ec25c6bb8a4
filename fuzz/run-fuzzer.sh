#!/usr/bin/env bash
# run-fuzzer.sh HARNESS SEED_DIR WORK_DIR SECONDS [libFuzzer options...]
# Replays the seeds (and the crashers kept among them), then fuzzes for SECONDS. New inputs go to
# WORK_DIR, never into the seed folder of the source tree; a crasher is written to WORK_DIR/crash-*
# and the run fails. The last line of libFuzzer's output gives the executions done.
set -euo pipefail
harness=$1 seeds=$2 work=$3 seconds=$4
shift 4
mkdir -p "$work/corpus"
exec "$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
  -artifact_prefix="$work/" -print_final_stats=1 "$@" "$work/corpus" "$seeds"
