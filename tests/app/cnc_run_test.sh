#!/usr/bin/env bash
# Runs the cnc program on a fresh root: it starts, fills the root, refuses a second instance on
# the same root, and stops with exit status 0 on SIGINT.
set -u
cnc="$1"
root="$(mktemp -d)/machine"
out="$(mktemp)"
trap 'rm -rf "$(dirname "$root")" "$out"' EXIT
fail() { echo "FAIL: $*"; cat "$out"; exit 1; }
[ -x "$cnc" ] || fail "no program at $cnc"

"$cnc" --root "$root" --display none >"$out" 2>&1 &
pid=$!
for _ in $(seq 1 300); do
  grep -q "CNC Initializing" "$out" && break
  kill -0 "$pid" 2>/dev/null || fail "cnc ended at start"
  sleep 0.1
done
grep -q "CNC Initializing" "$out" || fail "no start-up line"
[ -d "$root/C" ] || fail "no drive C under the root"

"$cnc" --root "$root" >"$out.second" 2>&1 && fail "a second instance ran"
grep -q "already running" "$out.second" || fail "no message for the second instance"
rm -f "$out.second"

kill -INT "$pid"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after SIGINT"
echo "ok"
