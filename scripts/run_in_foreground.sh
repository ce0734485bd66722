#!/usr/bin/env bash
# Runs a program in the terminal's foreground in a process group of its own: Ctrl-C then reaches
# the program alone, which stops cleanly, and make, which runs this as its recipe, is not
# interrupted and takes the program's own exit status. Without a terminal the program simply
# runs in its place.
if [ ! -t 0 ]; then exec "$@"; fi
set -m
"$@" &
fg %1 >/dev/null
