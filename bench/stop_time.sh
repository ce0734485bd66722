#!/bin/bash
# Time of the stop: starts `cnc` on a fresh machine root (the shipped simulated machine, GEN 70 = 0
# so that a program starts without the homing), brings it into a state as the operator does with
# the window's keys (xdotool on a virtual X server), sends SIGINT and prints how long the program
# took to end, its status and whether its closing line came. States: idle (also headless), a box
# open (the homing's question), during the homing, the automatic screen with LONG.ISO, LONG.ISO
# running, a short program after its M30, an FTP download (curl, slowed down; also headless), and
# the CAD editor's drawing of a DXF import of 100,000 lines and arcs (12,500 outlines, written by
# ezdxf): its read, and its drawing after the import while the window waits for it.
#
#   bench/stop_time.sh [path/to/cnc]
#
# Each line names the stop's slowest step too (bench/stop_steps.py: the thread that ended after the
# longest wait). STOP_TIME_LOAD=N runs N busy loops beside the program all along (the stop must stay
# under a second with 8 of them on its cores).
# STOP_TIME_STATES="idle box homing auto run m30 ftp dxfread dxf" (the default) chooses the windowed
# runs; STOP_TIME_DISPLAY=:N the virtual X server's display (else the first free one). The files
# of the runs are written under build/ (the DXF file is large).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
. "$here/bench_lib.sh"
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
states="${STOP_TIME_STATES:-idle box homing auto run m30 ftp dxfread dxf}"
data="$here/../data"

mkdir -p "$here/../build"
work="$(mktemp -d "$here/../build/stop_time.XXXXXX")"
pid=""
xpid=""
helper=""
loops=()
cleanup() {
  for l in "${loops[@]}"; do kill "$l" 2>/dev/null || true; done
  if [ -n "$helper" ]; then kill "$helper" 2>/dev/null || true; wait "$helper" 2>/dev/null || true; fi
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
  if declare -F "prepare_${name%-headless}" >/dev/null; then "prepare_${name%-headless}" "$root"; fi
  "$cnc" --root "$root" --display "$display" >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 600); do
    grep -q "CNC ready" "$log" && break
    kill -0 "$pid" 2>/dev/null || { echo "stop_time: cnc ended at start" >&2; cat "$log" >&2; exit 1; }
    sleep 0.1
  done
  sleep 3
  if [ "$display" = sdl ]; then keys F5 +0.5 F6 +0.5 F7 +2 Escape +0.5 "$@"; fi
  if declare -F "before_${name%-headless}" >/dev/null; then "before_${name%-headless}" "$root"; fi
  local status steps
  steps="$(python3 "$here/stop_steps.py" "$pid")"
  status=0
  wait "$pid" || status=$?
  pid=""
  if [ -n "$helper" ]; then kill "$helper" 2>/dev/null || true; wait "$helper" 2>/dev/null || true; helper=""; fi
  local closing=no
  grep -q "CNC stopped" "$log" && closing=yes
  printf '%-8s %-5s stopped in %5d ms, status %d, closing line %s; %s\n' \
    "$name" "$display" "${steps%% *}" "$status" "$closing" "${steps#* }"
}

# ---- the states' own set-up (prepare_STATE ROOT, before the start) and action before the signal
# (before_STATE ROOT) ------------------------------------------------------------------------------

ftp_port=""
# The FTP server on a free port with an account, and a file that takes long to download.
prepare_ftp() {
  ftp_port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  write_ftp_conf "$1" "$ftp_port"
  head -c 20000000 /dev/zero >"$1/C/ISO/BIG.BIN"
}
# curl downloads the file at 1 MB/s; the signal comes once its first bytes are in.
before_ftp() {
  rm -f "$work/ftp.part"
  curl -s --limit-rate 1M --user BENCH:bench -o "$work/ftp.part" "ftp://127.0.0.1:$ftp_port/BIG.BIN" &
  helper=$!
  for _ in $(seq 100); do
    [ -s "$work/ftp.part" ] && break
    sleep 0.1
  done
  [ -s "$work/ftp.part" ] || echo "stop_time: the FTP download did not start" >&2
  sleep 1
}

# The drawing the import reads: 12,500 rounded rectangles of four lines and four arcs each, in a
# shuffled order, on layer PARTS.
prepare_dxf() {
  mkdir -p "$1/C/ISO/TORCAD"
  /usr/bin/python3 "$here/shop_dxf.py" "$1/C/ISO/SHOP.DXF" 100000  # Debian's python3-ezdxf
}

# The same file chosen: the signal comes while it is read (the busy box; about 0.3 s here).
prepare_dxfread() { prepare_dxf "$@"; }
before_dxfread() { sleep 0.1; }

# The processor time of the window's thread (the process's first one) in clock ticks.
gui_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/task/$pid/stat"; }
# Whether a thread of the controller has that name.
has_thread() { grep -qx "$1" /proc/"$pid"/task/*/comm 2>/dev/null; }
# The keys have chosen the file: once it is read (the window's thread idle, the layer list shown)
# the layer is confirmed, and the signal comes while the drawing thread draws what came in.
before_dxf() {
  local a b
  for _ in $(seq 120); do
    a="$(gui_ticks)"; sleep 1; b="$(gui_ticks)"
    [ $((b - a)) -lt 5 ] && break
  done
  keys F9
  for _ in $(seq 600); do
    has_thread "Draw TorCad" && break
    sleep 0.1
  done
  has_thread "Draw TorCad" || echo "stop_time: the drawing did not start" >&2
  sleep 1
  has_thread "Draw TorCad" || echo "stop_time: the drawing ended before the signal" >&2
}

for _ in $(seq "${STOP_TIME_LOAD:-0}"); do
  bash -c 'while :; do :; done' &
  loops+=($!)
done
[ "${#loops[@]}" -eq 0 ] || echo "stop_time: ${#loops[@]} busy loops run beside the program"
run idle-headless none LONG.ISO
if [[ " $states " == *" ftp "* ]]; then run ftp-headless none LONG.ISO; fi
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "stop_time: no Xvfb or xdotool (scripts/setup.sh installs them): windowed runs left out"
  exit 0
fi
if [ -n "${STOP_TIME_DISPLAY:-}" ]; then
  Xvfb "$STOP_TIME_DISPLAY" -screen 0 1024x768x24 -nolisten tcp 2>"$work/xvfb.log" &
  xpid=$!
  echo "${STOP_TIME_DISPLAY#:}" >"$work/dpy"
  for _ in $(seq 100); do DISPLAY="$STOP_TIME_DISPLAY" xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
else
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$work/dpy" 2>"$work/xvfb.log" &
  xpid=$!
  for _ in $(seq 100); do [ -s "$work/dpy" ] && break; sleep 0.1; done
fi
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
    ftp) run ftp sdl LONG.ISO ;;
    # The CAD list (F4 "Program", F2), a new drawing (F5, F9), "Import DXF" (F8), SHOP.DXF.
    dxf | dxfread) run "$state" sdl LONG.ISO F4 +1 F2 +2 F5 +1.5 F9 +4 F8 +3 Down Down Down Down Down Down Down Down Down +0.5 Return ;;
    *) echo "stop_time: unknown state $state" >&2 ;;
  esac
done
