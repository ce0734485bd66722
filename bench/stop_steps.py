#!/usr/bin/env python3
"""Sends SIGINT to a running cnc and watches its threads end until the process has ended.

Prints one line: the time from the signal to the process's end in ms, then the stop's slowest
step, the thread that ended after the longest wait since the thread before it ended (the
process's last threads end with it). `bench/stop_time.sh` runs it for each state; the time is
taken here, from the signal itself, so that this interpreter's own start is not in it.

    stop_steps.py PID
"""
import os
import signal
import sys
import time


def threads(pid):
    """The process's threads (id, name), empty once it has ended (a zombie has none left)."""
    found = set()
    try:
        with open("/proc/%d/stat" % pid) as f:
            if f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X"):
                return found
        for t in os.listdir("/proc/%d/task" % pid):
            try:
                with open("/proc/%d/task/%s/comm" % (pid, t)) as f:
                    found.add((int(t), f.read().strip()))
            except OSError:
                pass
    except (OSError, IndexError):
        pass
    return found


def main():
    pid = int(sys.argv[1])
    running = threads(pid)
    start = time.monotonic()
    os.kill(pid, signal.SIGINT)
    ends = []  # (ms after the signal, name)
    while running and time.monotonic() - start < 30:
        now = threads(pid)
        at = (time.monotonic() - start) * 1000
        for _, name in sorted(running - now):
            ends.append((at, name))
        running = now
        time.sleep(0.002)
    if running:
        print("30000 still running 30 s after the signal: %s" % sorted(n for _, n in running))
        return
    slowest, before = ("none", 0.0), 0.0
    for at, name in ends:
        if at - before > slowest[1]:
            slowest = (name, at - before)
        before = at
    print("%d slowest step: \"%s\" ended %d ms after the thread before it"
          % (ends[-1][0] if ends else 0, slowest[0], slowest[1]))


if __name__ == "__main__":
    main()
