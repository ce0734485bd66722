# Sourced by the benchmark scripts: finding the controller and stopping what they started.

# The cnc program: the path given, else the first built one; ends the script when there is none.
find_cnc() {
  local cnc="${1:-}" here
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  if [ -z "$cnc" ]; then
    for candidate in "$here/../app/cnc" "$here/../build/release/app/cnc" "$here/../build/bench/app/cnc"; do
      if [ -x "$candidate" ]; then cnc="$candidate"; break; fi
    done
  fi
  if [ -z "$cnc" ] || [ ! -x "$cnc" ]; then
    echo "$(basename "$0" .sh): no cnc program (give its path, or build with make build)" >&2
    exit 1
  fi
  echo "$cnc"
}

# stop_program_pid PID TENTHS: SIGINT, at most TENTHS tenths of a second for the program to end, then
# SIGKILL; reaps it.
stop_program_pid() {
  if [ -n "$1" ] && kill -0 "$1" 2>/dev/null; then
    kill -INT "$1" 2>/dev/null || true
    for _ in $(seq "$2"); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$1" 2>/dev/null || true
  fi
  [ -n "$1" ] && wait "$1" 2>/dev/null || true
}

# stop_helper PID: a helper server ended at once and reaped.
stop_helper() {
  if [ -n "$1" ]; then kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; fi
}
