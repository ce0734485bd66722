#!/bin/bash
# CPU of the idle controller: starts `cnc --display none` on a fresh machine root (as make run
# does, the simulated machine included), waits for the end of its start-up ("CNC ready" on its
# console, at most a minute: a loaded host starts slowly) and the settling time after it, then
# reads its CPU time from /proc over a measuring window and prints the average in percent of one
# core, with the share of each thread by its name.
#
#   bench/idle_cpu.sh [path/to/cnc] [window seconds, default 30] [settling seconds, default 5]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
cnc="${1:-}"
if [ -z "$cnc" ]; then
  for candidate in "$here/../app/cnc" "$here/../build/release/app/cnc" "$here/../build/bench/app/cnc"; do
    if [ -x "$candidate" ]; then cnc="$candidate"; break; fi
  done
fi
window="${2:-30}"
settle="${3:-5}"
if [ -z "$cnc" ] || [ ! -x "$cnc" ]; then
  echo "idle_cpu: no cnc program (give its path, or build with make build)" >&2
  exit 1
fi

root="$(mktemp -d)"
log="$(mktemp)"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -INT "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -rf "$root" "$log"
}
trap cleanup EXIT

"$cnc" --root "$root/machine" --display none >"$log" 2>&1 &
pid=$!
for _ in $(seq 600); do
  grep -q "CNC ready" "$log" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
sleep "$settle"
if ! kill -0 "$pid" 2>/dev/null; then
  echo "idle_cpu: the controller ended during its start-up:" >&2
  cat "$log" >&2
  exit 1
fi

ticks="$(getconf CLK_TCK)"
# utime + stime (fields 14 and 15) of a stat line; the name in parentheses may hold spaces.
cpu_of() { sed -e 's/^.*) //' "$1" 2>/dev/null | awk '{ print $12 + $13 }'; }
declare -A start_task name_task
for task in /proc/"$pid"/task/*; do
  id="${task##*/}"
  start_task[$id]="$(cpu_of "$task/stat")"
  name_task[$id]="$(cat "$task/comm" 2>/dev/null || echo '?')"
done
total_start="$(cpu_of /proc/"$pid"/stat)"
t0="$(date +%s.%N)"
sleep "$window"
total_end="$(cpu_of /proc/"$pid"/stat)"
t1="$(date +%s.%N)"

elapsed="$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')"
percent() { awk -v u="$1" -v t="$ticks" -v e="$elapsed" 'BEGIN { printf "%.2f", 100 * u / t / e }'; }
echo "Idle controller CPU over ${window} s, ${settle} s after its start-up: $(percent "$((total_end - total_start))") % of one core"
for task in /proc/"$pid"/task/*; do
  id="${task##*/}"
  [ -n "${start_task[$id]:-}" ] || continue
  used=$(( $(cpu_of "$task/stat") - ${start_task[$id]} ))
  printf '  %6s %%  %s\n' "$(percent "$used")" "${name_task[$id]}"
done | sort -rn
