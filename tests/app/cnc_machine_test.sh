#!/usr/bin/env bash
# Runs the cnc program on a fresh root with the shipped simulated machine: the start-up log has
# no error, the field bus connects every drive, the real-time cycle runs on the field-bus driver
# thread, the operator panel on CAN bus 1 is configured, and SIGINT stops the program cleanly.
. "$(dirname "$0")/fresh_root.sh"

"$cnc" --root "$root" --display none >"$out" 2>&1 &
pid=$!
# The field bus starts with the machine cycle; its log ends with the start's result.
mlink_log=""
for _ in $(seq 1 600); do
  kill -0 "$pid" 2>/dev/null || fail "cnc ended at start"
  mlink_log="$(find "$root" -ipath "$root/c/temp/mlink.log" 2>/dev/null | head -n 1)"
  [ -n "$mlink_log" ] && grep -q "MES: = " "$mlink_log" && break
  sleep 0.1
done
[ -n "$mlink_log" ] || fail "no field-bus log"
grep -q "CONNECT ALL AXIS OK" "$mlink_log" || { cat "$mlink_log"; fail "the drives did not connect"; }
grep -q "MES: = 0" "$mlink_log" || { cat "$mlink_log"; fail "the field bus did not start"; }

startup_log="$(find "$root" -ipath "$root/c/sys/cnc_startup.log" | head -n 1)"
[ -n "$startup_log" ] || fail "no start-up log"
if grep -q "ERROR: " "$startup_log"; then cat "$startup_log"; fail "errors in the start-up log"; fi

# Let the machine run a moment, then stop it.
sleep 1
kill -INT "$pid"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after SIGINT"
line="$(grep "Simulated machine:" "$out")" || fail "no report of the simulated machine"
cycles="$(echo "$line" | sed -n 's/.* \([0-9][0-9]*\) real-time cycles on the field-bus driver thread.*/\1/p')"
[ -n "$cycles" ] && [ "$cycles" -gt 0 ] || fail "no real-time cycle on the field-bus driver thread"
echo "$line" | grep -q "operator panel configured" || fail "the operator panel was not configured"
grep -q "setting not read" "$out" && fail "the shipped settings file has lines that cannot be read"
echo "ok"
