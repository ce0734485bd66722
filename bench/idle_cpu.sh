#!/bin/bash
# CPU of the idle controller, headless and with its window: starts `cnc` on a fresh machine root
# (as make run does, the simulated machine included), once with `--display none` and once with
# `--display sdl` on a virtual X server (Xvfb, installed by scripts/setup.sh), waits for the end
# of its start-up ("CNC ready" on its console, at most a minute: a loaded host starts slowly) and
# the settling time after it, then reads its CPU time from /proc over a measuring window and
# prints the average in percent of one core, with the share of each thread by its name. The last
# two lines give both figures.
#
#   bench/idle_cpu.sh [path/to/cnc] [window seconds, default 30] [settling seconds, default 5]
#
# IDLE_CPU_DISPLAYS="none sdl" (the default) chooses the runs; without Xvfb the windowed run is
# left out and said so.
#
# Beside each window the host's yardstick runs on another core (host_wake, built beside the
# controller in bench/): a bare 250 Hz wake touching 1024 cache lines. Its figure tells how busy
# the host was meanwhile: the controller's follows it.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
. "$here/bench_lib.sh"
cnc="$(find_cnc "${1:-}")"
window="${2:-30}"
settle="${3:-5}"
displays="${IDLE_CPU_DISPLAYS:-none sdl}"

work="$(mktemp -d)"
pid=""
xpid=""
ypid=""
stop_program() {
  stop_program_pid "$pid" 50
  pid=""
}
cleanup() {
  stop_program
  stop_helper "$xpid"
  stop_helper "$ypid"
  rm -rf "$work"
}
trap cleanup EXIT

ticks="$(getconf CLK_TCK)"
yardstick="$(dirname "$cnc")/../bench/host_wake"
if [ ! -x "$yardstick" ]; then
  echo "idle_cpu: no host_wake beside this controller (a build with the benchmarks makes it): the yardstick is left out" >&2
  yardstick=""
fi

# The core the controller keeps its periodic threads on ("MLink" is kept there), and another
# one of the allowed cores for the yardstick; empty with a single core.
other_core() {
  local machine="" task core
  for task in /proc/"$1"/task/*; do
    [ "$(cat "$task/comm" 2>/dev/null)" = MLink ] || continue
    machine="$(taskset -pc "${task##*/}" 2>/dev/null | awk '{ print $NF }')"
  done
  for core in $(taskset -pc $$ | awk '{ print $NF }' | tr ',' ' '); do
    case "$core" in *-*) core="$(seq "${core%-*}" "${core#*-}")" ;; esac
    for c in $core; do
      if [ "$c" != "$machine" ]; then echo "$c"; return; fi
    done
  done
}
# utime + stime (fields 14 and 15) of a stat line; the name in parentheses may hold spaces.
cpu_of() { sed -e 's/^.*) //' "$1" 2>/dev/null | awk '{ print $12 + $13 }'; }

# measure NAME DISPLAY: one run; prints its table and leaves its figure in $figure.
figure=""
measure() {
  local name="$1" display="$2" log="$work/$1.log" root="$work/$1/machine"
  "$cnc" --root "$root" --display "$display" >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 600); do
    grep -q "CNC ready" "$log" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  sleep "$settle"
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "idle_cpu: the controller ended during its start-up ($name):" >&2
    cat "$log" >&2
    exit 1
  fi
  if [ "$display" = sdl ] && grep -q "running headless" "$log"; then
    echo "idle_cpu: the controller found no display for its window:" >&2
    cat "$log" >&2
    exit 1
  fi
  declare -A start_task name_task
  for task in /proc/"$pid"/task/*; do
    id="${task##*/}"
    start_task[$id]="$(cpu_of "$task/stat")"
    name_task[$id]="$(cat "$task/comm" 2>/dev/null || echo '?')"
  done
  local total_start total_end t0 t1 elapsed
  local x_start=0 x_end=0
  [ -z "$xpid" ] || x_start="$(cpu_of /proc/"$xpid"/stat)"
  local core
  if [ -n "$yardstick" ]; then
    core="$(other_core "$pid")"
    if [ -n "$core" ]; then
      taskset -c "$core" "$yardstick" "$window" 1024 >"$work/$name.yardstick" 2>&1 &
    else
      "$yardstick" "$window" 1024 >"$work/$name.yardstick" 2>&1 &
    fi
    ypid=$!
  fi
  total_start="$(cpu_of /proc/"$pid"/stat)"
  t0="$(date +%s.%N)"
  sleep "$window"
  total_end="$(cpu_of /proc/"$pid"/stat)"
  [ -z "$xpid" ] || x_end="$(cpu_of /proc/"$xpid"/stat)"
  t1="$(date +%s.%N)"
  elapsed="$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')"
  percent() { awk -v u="$1" -v t="$ticks" -v e="$elapsed" 'BEGIN { printf "%.2f", 100 * u / t / e }'; }
  figure="$(percent "$((total_end - total_start))")"
  echo "Idle controller CPU ($name) over ${window} s, ${settle} s after its start-up: $figure % of one core"
  for task in /proc/"$pid"/task/*; do
    id="${task##*/}"
    [ -n "${start_task[$id]:-}" ] || continue
    used=$(( $(cpu_of "$task/stat") - ${start_task[$id]} ))
    printf '  %6s %%  %s\n' "$(percent "$used")" "${name_task[$id]}"
  done | sort -rn
  [ -z "$xpid" ] || echo "  (the X server meanwhile: $(percent "$((x_end - x_start))") % of one core, not counted above)"
  if [ -n "$ypid" ]; then
    wait "$ypid" || true
    ypid=""
    echo "  (meanwhile $(sed -e 's/^host_wake: //' "$work/$name.yardstick"))"
  fi
  stop_program
}

summary=()
for display in $displays; do
  case "$display" in
    none)
      measure headless none
      summary+=("headless: $figure % of one core")
      ;;
    sdl)
      if ! command -v Xvfb >/dev/null; then
        echo "idle_cpu: no Xvfb (scripts/setup.sh installs it): the windowed run is left out" >&2
        continue
      fi
      Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$work/dpy" 2>"$work/xvfb.log" &
      xpid=$!
      for _ in $(seq 100); do [ -s "$work/dpy" ] && break; sleep 0.1; done
      export DISPLAY=":$(cat "$work/dpy")" SDL_VIDEODRIVER=x11
      measure windowed sdl
      unset DISPLAY SDL_VIDEODRIVER
      summary+=("windowed (Xvfb): $figure % of one core")
      kill "$xpid" 2>/dev/null || true
      wait "$xpid" 2>/dev/null || true
      xpid=""
      ;;
    *)
      echo "idle_cpu: unknown display $display" >&2
      exit 1
      ;;
  esac
done
for line in "${summary[@]}"; do echo "Idle CPU, $line"; done
