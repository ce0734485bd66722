#!/usr/bin/env bash
# Runs the cnc program on a fresh root: it starts, fills the root, refuses a second instance on
# the same root, runs headless with one clear line when asked for a window without a display,
# tells when it is ready and whether the machine is in emergency, and stops with exit status 0
# on SIGINT.
. "$(dirname "$0")/fresh_root.sh"

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$cnc" --root "$root" --display sdl >"$out" 2>&1 &
pid=$!
for _ in $(seq 1 600); do
  grep -q "CNC ready" "$out" && break
  kill -0 "$pid" 2>/dev/null || fail "cnc ended at start"
  sleep 0.1
done
grep -q "CNC Initializing" "$out" || fail "no start-up line"
grep -q "CNC ready" "$out" || fail "never ready"
[ -d "$root/C" ] || fail "no drive C under the root"
[ "$(grep -c "no display: running headless" "$out")" -eq 1 ] || fail "no headless line"
grep -qi "sdl" "$out" && fail "a stray SDL message"

"$cnc" --root "$root" >"$out.second" 2>&1 && fail "a second instance ran"
grep -q "already running" "$out.second" || fail "no message for the second instance"
rm -f "$out.second"

# The emergency state follows the ready line, once the first real-time cycles have run.
for _ in $(seq 1 300); do
  grep -q "^Emergency o" "$out" && break
  sleep 0.1
done
grep -q "^Emergency o" "$out" || fail "no emergency line after the ready line"

kill -INT "$pid"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after SIGINT"
grep -q "CNC stopped" "$out" || fail "no last line"
echo "ok"
