#!/usr/bin/env bash
# Runs a program in the terminal's foreground in a process group of its own: Ctrl-C then reaches
# the program alone, which stops cleanly, and make, which runs this as its recipe, is not
# interrupted and takes the program's own exit status. Without a terminal the program simply
# runs in its place.
if ! { : </dev/tty; } 2>/dev/null; then exec "$@"; fi
# Job control takes its terminal from standard error, which may be a pipe or a file (`make run
# 2>&1 | tee run.log`): give it the terminal itself, and the program the caller's error output.
exec 3>&2 2>/dev/tty
set -m
"$@" 2>&3 3>&- &
fg %1 >/dev/null
