#!/usr/bin/env bash
# make's recipe of `make run` under a terminal: Ctrl-C (the terminal's interrupt character)
# stops the controller, which ends with status 0 and its closing line, and make then ends with
# the controller's status 0 (a recipe without scripts/run_in_foreground.sh ends make with an
# interrupt).
set -u
cnc="$1"
scripts="$(cd "$(dirname "$0")/../../scripts" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; cat "$work/out" 2>/dev/null; exit 1; }
[ -x "$cnc" ] || fail "no program at $cnc"
printf 'run:\n\t@%s/run_in_foreground.sh %s --root %s/machine --display none\n' \
  "$scripts" "$cnc" "$work" > "$work/Makefile"
python3 - "$work" <<'PY' || fail "the run did not end as it should"
import os, pty, select, sys, time
work = sys.argv[1]
pid, fd = pty.fork()
if pid == 0:
    os.execvp("make", ["make", "-s", "-C", work, "run"])
out, interrupted, start = b"", None, time.time()
while time.time() - start < 200:
    ready, _, _ = select.select([fd], [], [], 0.1)
    if ready:
        try:
            data = os.read(fd, 4096)
        except OSError:
            break
        if not data:
            break
        out += data
    if interrupted is None and b"CNC ready" in out:
        time.sleep(1)
        os.write(fd, b"\x03")
        interrupted = time.time()
_, status = os.waitpid(pid, 0)
open(os.path.join(work, "out"), "wb").write(out)
code = os.waitstatus_to_exitcode(status)
print("make ended with", code)
sys.exit(0 if interrupted and code == 0 and b"CNC stopped" in out else 1)
PY
echo "ok"
