# Sourced by the program's shell tests with the cnc program as "$1": a fresh machine root, a file
# for the program's console, both removed at the exit, and fail (the message, then the console).
set -u
cnc="$1"
root="$(mktemp -d)/machine"
out="$(mktemp)"
trap 'rm -rf "$(dirname "$root")" "$out"' EXIT
fail() { echo "FAIL: $*"; cat "$out"; exit 1; }
[ -x "$cnc" ] || fail "no program at $cnc"
