#!/usr/bin/env bash
# make's recipe of `make run` under a terminal, with its output as an operator redirects it: Ctrl-C
# (the terminal's interrupt character) stops the controller, which ends with status 0 and its
# closing line, and the command line then ends with status 0 and leaves no controller behind (a
# recipe without scripts/run_in_foreground.sh ends make with an interrupt; job control that takes
# its terminal from a piped standard error leaves the controller running unseen).
set -u
cnc="$1"
scripts="$(cd "$(dirname "$0")/../../scripts" && pwd)"
work="$(mktemp -d)"
trap 'pkill -KILL -f -- "--root $work/machine" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
[ -x "$cnc" ] || fail "no program at $cnc"
printf 'run:\n\t@%s/run_in_foreground.sh %s --root %s/machine --display none\n' \
  "$scripts" "$cnc" "$work" > "$work/Makefile"
python3 - "$work" <<'PY' || fail "a run did not end as it should"
import os, pty, select, subprocess, sys, time
work = sys.argv[1]
log = os.path.join(work, "log")
run = "make -s -C %s run" % work
forms = [run, run + " | tee " + log, run + " 2>&1 | tee " + log, run + " > " + log + " 2>&1"]

def one(form):
    if os.path.exists(log):
        os.remove(log)
    pid, fd = pty.fork()
    if pid == 0:
        os.execvp("bash", ["bash", "-c", form])
    out, interrupted, start = b"", None, time.time()
    # Bounded in its own terms: the start, then the end after the interrupt.
    while time.time() - start < 120 and (interrupted is None or time.time() - interrupted < 20):
        ready, _, _ = select.select([fd], [], [], 0.1)
        if ready:
            try:
                data = os.read(fd, 4096)
            except OSError:
                break
            if not data:
                break
            out += data
        seen = out + (open(log, "rb").read() if os.path.exists(log) else b"")
        if interrupted is None and b"CNC ready" in seen:
            time.sleep(1)
            os.write(fd, b"\x03")
            interrupted = time.time()
    ended, status, waited = 0, 0, time.time()
    while ended == 0 and time.time() - waited < 10:
        ended, status = os.waitpid(pid, os.WNOHANG)
        time.sleep(0.05)
    if ended == 0:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        return "the command line did not end after Ctrl-C"
    seen = out + (open(log, "rb").read() if os.path.exists(log) else b"")
    left = subprocess.run(["pgrep", "-f", "--", "--root " + work + "/machine"],
                          capture_output=True, text=True).stdout.split()
    if left:
        subprocess.run(["kill", "-KILL"] + left)
        return "the controller still runs after the command line ended: %s" % left
    code = os.waitstatus_to_exitcode(status)
    if interrupted is None or code != 0 or b"CNC stopped" not in seen:
        return "status %s, output:\n%s" % (code, seen.decode(errors="replace")[-600:])
    return None

faults = 0
for form in forms:
    fault = one(form)
    print(("ok   " if fault is None else "FAIL ") + form.replace(work, "<root>"))
    if fault:
        print("     " + fault)
        faults += 1
sys.exit(1 if faults else 0)
PY
echo "ok"
