#!/bin/bash
# Time of the stop: starts `cnc` on a fresh machine root (the shipped simulated machine, GEN 70 = 0
# so that a program starts without the homing), brings it into a state as the operator does with
# the window's keys (xdotool on a virtual X server), sends SIGINT and prints how long the program
# took to end, its status and whether its closing line came. States: idle (also headless), a box
# open (the homing's question), during the homing, the automatic screen with LONG.ISO, LONG.ISO
# running, a short program after its M30.
#
#   bench/stop_time.sh [path/to/cnc]
#
# STOP_TIME_STATES="idle box homing auto run m30" (the default) chooses the windowed runs.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
cnc="${1:-}"
if [ -z "$cnc" ]; then
  for candidate in "$here/../build/release/app/cnc" "$here/../build/bench/app/cnc"; do
    if [ -x "$candidate" ]; then cnc="$candidate"; break; fi
  done
fi
if [ -z "$cnc" ] || [ ! -x "$cnc" ]; then
  echo "stop_time: no cnc program (give its path, or build with make build)" >&2
  exit 1
fi
states="${STOP_TIME_STATES:-idle box homing auto run m30}"
data="$here/../data"

work="$(mktemp -d)"
pid=""
xpid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null || true; wait "$xpid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

keys() {
  for k in "$@"; do
    case "$k" in
      +*) sleep "${k#+}" ;;
      *) xdotool key --delay 60 "$k" ;;
    esac
  done
}

# run NAME DISPLAY PROGRAM KEYS...: one start, the keys, then the stop; prints one line.
run() {
  local name="$1" display="$2" program="$3"
  shift 3
  local root="$work/$name/machine" log="$work/$name.log"
  mkdir -p "$root"
  cp -r "$data/C" "$data/SIMMACHINE.TXT" "$root/"
  sed -i 's/^070 = 1/070 = 0/' "$root/C/PAR/GENPAR.TXT"
  printf 'G90 G0 X50 Y50\r\nG1 X60 F3000\r\nM30\r\n' >"$root/C/ISO/SHORT.ISO"
  printf 'Last_open_file=C:\\ISO\\%s\r\n' "$program" >"$root/C/SYS/CNC_DATA.TXT"
  "$cnc" --root "$root" --display "$display" >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 600); do
    grep -q "CNC ready" "$log" && break
    kill -0 "$pid" 2>/dev/null || { echo "stop_time: cnc ended at start" >&2; cat "$log" >&2; exit 1; }
    sleep 0.1
  done
  sleep 3
  if [ "$display" = sdl ]; then keys F5 +0.5 F6 +0.5 F7 +2 Escape +0.5 "$@"; fi
  local start end status
  start=$(date +%s%N)
  kill -INT "$pid"
  status=0
  wait "$pid" || status=$?
  end=$(date +%s%N)
  pid=""
  local closing=no
  grep -q "CNC stopped" "$log" && closing=yes
  printf '%-8s %-5s stopped in %5d ms, status %d, closing line %s\n' \
    "$name" "$display" $(( (end - start) / 1000000 )) "$status" "$closing"
}

run idle-headless none LONG.ISO
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "stop_time: no Xvfb or xdotool (scripts/setup.sh installs them): windowed runs left out"
  exit 0
fi
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$work/dpy" 2>"$work/xvfb.log" &
xpid=$!
for _ in $(seq 100); do [ -s "$work/dpy" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/dpy")"
export SDL_VIDEODRIVER=x11
for state in $states; do
  case "$state" in
    idle) run idle sdl LONG.ISO ;;
    box) run box sdl LONG.ISO F1 +1 ;;
    homing) run homing sdl LONG.ISO F1 +0.5 F9 +4 ;;
    auto) run auto sdl LONG.ISO F3 +0.5 F1 +5 ;;
    # The start, then the panel's cycle start twice: after the tool change and the spindle's M3.
    run) run run sdl LONG.ISO F3 +0.5 F1 +5 F1 +4 ctrl+alt+s +3 ctrl+alt+s +3 ;;
    m30) run m30 sdl SHORT.ISO F3 +0.5 F1 +4 F1 +4 ;;
    *) echo "stop_time: unknown state $state" >&2 ;;
  esac
done
