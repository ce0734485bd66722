#!/bin/bash
# The controller's FTP server against vsftpd (Debian's, installed by scripts/setup.sh) on the
# same machine at the same time: both listen on loopback high ports, vsftpd started from a
# configuration file in a temporary folder (never as the system's service), the controller as
# `cnc --display none` on a fresh machine root whose FTPCONF.TXT starts its server. curl fetches
# and stores the same 200 MB file from each in turn, several rounds; the median of each side's
# rates gives the ratios, and the CPU each server spent over the rounds is told beside them.
#
#   bench/ftp_transfer.sh [path/to/cnc] [rounds, default 5] [megabytes, default 200]
#
# Two forms, one after the other: the programs left to the scheduler, then the servers and curl
# all pinned to one core (`taskset`), where every switch between server and client costs.
# Prints the load average before and after each, then `ftp_download_to_vsftpd: <ratio>`,
# `ftp_upload_to_vsftpd: <ratio>`, `ftp_download_to_vsftpd_one_core: <ratio>` and
# `ftp_upload_to_vsftpd_one_core: <ratio>` (1.0: as fast as vsftpd).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
. "$here/bench_lib.sh"
cnc="$(find_cnc "${1:-}")"
rounds="${2:-5}"
megabytes="${3:-200}"
vsftpd=/usr/sbin/vsftpd
for tool in "$vsftpd" curl python3; do
  command -v "$tool" >/dev/null || { echo "ftp_transfer: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

work="$(mktemp -d)"
cnc_pid=""
vs_pid=""
stop_cnc() {
  stop_program_pid "$cnc_pid" 100
  cnc_pid=""
}
cleanup() {
  stop_cnc
  stop_helper "$vs_pid"
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
# Waits until something accepts on the port (at most a minute: a loaded host starts slowly).
await_port() {
  for _ in $(seq 600); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  echo "ftp_transfer: nothing listens on port $1" >&2
  return 1
}
# User and system CPU seconds of a process and of the children it has waited for.
cpu_seconds() {
  awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); print ($12 + $13 + $14 + $15) / hz }' "/proc/$1/stat"
}

# ---- The controller on a fresh root: a first start fills it, the second runs the server ------------
root="$work/root"
mkdir -p "$root"
start_cnc() {
  "$cnc" --root "$root" --display none >"$work/cnc.log" 2>&1 &
  cnc_pid=$!
  for _ in $(seq 600); do
    grep -q "CNC ready" "$work/cnc.log" && return 0
    kill -0 "$cnc_pid" 2>/dev/null || { cat "$work/cnc.log" >&2; return 1; }
    sleep 0.1
  done
  echo "ftp_transfer: the controller did not start" >&2
  return 1
}
start_cnc
stop_cnc
cnc_port="$(free_port)"
write_ftp_conf "$root" "$cnc_port"

# ---- vsftpd: anonymous, a read-only root with the file and a folder for uploads ----------------------
vs="$work/vs"
mkdir -p "$vs/root/up" "$vs/empty"
chmod 755 "$work" "$vs" "$vs/root" "$vs/empty"
vs_port="$(free_port)"
{
  echo "listen=YES"
  echo "listen_ipv6=NO"
  echo "listen_address=127.0.0.1"
  echo "listen_port=$vs_port"
  echo "background=NO"
  echo "anonymous_enable=YES"
  echo "no_anon_password=YES"
  echo "local_enable=NO"
  echo "write_enable=YES"
  echo "anon_upload_enable=YES"
  echo "anon_other_write_enable=YES"
  echo "anon_umask=022"
  echo "anon_root=$vs/root"
  echo "secure_chroot_dir=$vs/empty"
  echo "seccomp_sandbox=NO"
  echo "isolate=NO"
  echo "isolate_network=NO"
  echo "xferlog_enable=NO"
  echo "pasv_enable=YES"
  if [ "$(id -u)" -ne 0 ]; then echo "run_as_launching_user=YES"; fi
} >"$vs/vsftpd.conf"
if [ "$(id -u)" -eq 0 ]; then
  chown ftp "$vs/root/up" 2>/dev/null || chmod 777 "$vs/root/up"
fi

# The file, once, shared by both servers (one inode: the same page cache serves both).
head -c "$((megabytes * 1048576))" /dev/urandom >"$vs/root/big.bin"
chmod 644 "$vs/root/big.bin"
ln "$vs/root/big.bin" "$root/C/ISO/BIG.BIN"

"$vsftpd" "$vs/vsftpd.conf" >"$work/vsftpd.log" 2>&1 &
vs_pid=$!
start_cnc
await_port "$vs_port"
await_port "$cnc_port"

vs_url="ftp://127.0.0.1:$vs_port"
cnc_url="ftp://127.0.0.1:$cnc_port"
vs_user="anonymous:bench"
cnc_user="BENCH:bench"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The rounds of one form; its rates go to $work/<side>.<down|up>.<form>. pin: a core number puts
# both servers (every thread, and the processes vsftpd starts for its sessions) and curl on that
# one core; empty leaves them to the scheduler.
run_rounds() {
  local form="$1" pin="$2" run=""
  if [ -n "$pin" ]; then
    taskset -a -p -c "$pin" "$cnc_pid" >/dev/null
    taskset -a -p -c "$pin" "$vs_pid" >/dev/null
    run="taskset -c $pin"
  else
    taskset -a -p -c "$all_cores" "$cnc_pid" >/dev/null
    taskset -a -p -c "$all_cores" "$vs_pid" >/dev/null
  fi
  echo "ftp_transfer: $form: $rounds rounds of $megabytes MB, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
  : >"$work/vs.down.$form"; : >"$work/cnc.down.$form"; : >"$work/vs.up.$form"; : >"$work/cnc.up.$form"
  local vs_cpu0 cnc_cpu0 round side order url user up
  vs_cpu0="$(cpu_seconds "$vs_pid")"
  cnc_cpu0="$(cpu_seconds "$cnc_pid")"
  for round in $(seq "$rounds"); do
    # Each side first in every other round.
    if [ $((round % 2)) -eq 1 ]; then order="vs cnc"; else order="cnc vs"; fi
    for side in $order; do
      if [ "$side" = vs ]; then url="$vs_url"; user="$vs_user"; up="$vs_url/up/r$round.bin";
      else url="$cnc_url"; user="$cnc_user"; up="$cnc_url/R$round.BIN"; fi
      $run curl -s --fail --max-time 600 --user "$user" -o /dev/null -w '%{speed_download}' "$url/big.bin" \
        >>"$work/$side.down.$form"
      echo >>"$work/$side.down.$form"
      $run curl -s --fail --max-time 600 --user "$user" -T "$vs/root/big.bin" -w '%{speed_upload}' "$up" \
        >>"$work/$side.up.$form"
      echo >>"$work/$side.up.$form"
    done
    rm -f "$vs/root/up/r$round.bin" "$root/C/ISO/R$round.BIN"
  done
  local vs_cpu cnc_cpu
  vs_cpu="$(awk -v a="$vs_cpu0" -v b="$(cpu_seconds "$vs_pid")" 'BEGIN { print b - a }')"
  cnc_cpu="$(awk -v a="$cnc_cpu0" -v b="$(cpu_seconds "$cnc_pid")" 'BEGIN { print b - a }')"
  echo "ftp_transfer: $form: load after: $(cut -d' ' -f1-3 /proc/loadavg)"
  local suffix=""
  [ -n "$pin" ] && suffix="_one_core"
  report down "download ($form)" "ftp_download_to_vsftpd$suffix" "$form"
  report up "upload ($form)" "ftp_upload_to_vsftpd$suffix" "$form"
  # The controller's figure includes its idle machine (real-time cycle, simulated drives).
  echo "ftp_transfer: $form: CPU seconds over the rounds: controller $cnc_cpu (the whole program), vsftpd $vs_cpu"
}

report() {
  local vs_rate cnc_rate
  vs_rate="$(median <"$work/vs.$1.$4")"
  cnc_rate="$(median <"$work/cnc.$1.$4")"
  awk -v n="$2" -v a="$cnc_rate" -v b="$vs_rate" \
    'BEGIN { printf "ftp_transfer: %s median MB/s: controller %.1f, vsftpd %.1f\n", n, a / 1048576, b / 1048576 }'
  awk -v n="$3" -v a="$cnc_rate" -v b="$vs_rate" 'BEGIN { printf "%s: %.2f\n", n, a / b }'
}

all_cores="$(taskset -p -c $$ | sed 's/.*: //')"
# The pinned form's core: the last one this shell may use.
one_core="$(python3 -c 'import os; print(max(os.sched_getaffinity(0)))')"
run_rounds "separate cores" ""
run_rounds "one core $one_core" "$one_core"
