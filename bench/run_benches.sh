#!/bin/bash
# Runs every benchmark of a build folder's bench/ to its end, in name order; the first that fails
# (an exit status other than 0, a signal) ends the run with its status.
#   bench/run_benches.sh BUILD_BENCH_FOLDER
# CNC_BENCH_SMOKE=1: each once at its smallest size (the Google Benchmark ones one
# iteration of each case, the scripts a short window), for the test suite.
set -uo pipefail
dir="${1:?give the folder of the built benchmarks}"
smoke="${CNC_BENCH_SMOKE:-0}"
if [ "$smoke" = 1 ]; then
  export BENCHMARK_MIN_TIME=0  # Google Benchmark: one iteration a case
fi
failed=0
for b in "$dir"/*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  name="$(basename "$b")"
  args=()
  if [ "$smoke" = 1 ]; then
    case "$name" in
      idle_cpu.sh) args=("" 2 1) ;;      # a 2 s window after 1 s of settling
      ftp_transfer.sh) args=("" 1 4) ;;  # one round of 4 MB each way
    esac
  fi
  echo "== $name ${args[*]:-}"
  start=$SECONDS
  "$b" "${args[@]}"
  status=$?
  echo "== $name: exit $status after $((SECONDS - start)) s"
  if [ "$status" -ne 0 ]; then
    failed=$status
    break
  fi
done
exit "$failed"
