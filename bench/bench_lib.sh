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

# write_ftp_conf ROOT PORT: the FTP server of the machine in ROOT on loopback PORT, started by
# itself, account BENCH (password bench) at home C:\ISO.
write_ftp_conf() {
  echo "FTP_CONTROL_PORT=$2" >"$1/C/PAR/NETSERVICES.TXT"
  {
    echo "#START_CONF_FTP#"
    echo "#IP#"; for o in 127 0 0 1; do echo "IP=$o"; done; echo "#END_IP#"
    echo "#SUBMASK#"; for o in 255 0 0 0; do echo "SUBMASK=$o"; done; echo "#END_SUBMASK#"
    echo "#GATEWAY#"; for o in 0 0 0 0; do echo "GATEWAY=$o"; done; echo "#END_GATEWAY"
    echo "#DNS#"; for o in 0 0 0 0; do echo "DNS=$o"; done; echo "#END_DNS#"
    echo "#USER#"; echo "USER_NAME=BENCH"; echo "#END_USER#"
    echo "#PASSWORD#"; echo "PASSOWRD=bench"; echo "#END_PASSWORD#"
    echo "#HOME_DIR#"; echo "HOME_DIR=C:\\ISO"; echo "#END_HOME_DIR#"
    echo "#AUTO_START#"; echo "AUTO_START=1"; echo "#END_AUTO_START#"
    echo "#END_CONF_FTP#"
  } >"$1/C/PAR/FTPCONF.TXT"
}
