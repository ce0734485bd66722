#!/bin/bash
# Makes the two-channel machine in a machine root: the shipped mill (filled from data/ when the
# root has no drive C yet) with a rotary table of two axes, A and B on machine axes 4 and 5, given
# to ISO 2, and the files of machines/two-channel (ISO 2's PLC program, the demo ROTARY.ISO).
#
#     scripts/two_channel_root.sh ROOT
#
# A root that is the two-channel machine already is left as it is (the operator's changes stay);
# in the others the parameter files keep their other lines.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 ROOT" >&2
  exit 2
fi
root=$1
here=$(cd "$(dirname "$0")/.." && pwd)
data=${CNC_DATA:-$here/data}
extra=$here/machines/two-channel

mkdir -p "$root"
if [ ! -d "$root/C" ]; then
  cp -r "$data/C" "$root/C"
  cp "$data/SIMMACHINE.TXT" "$root/SIMMACHINE.TXT"
fi
if grep -q "^A_STATION" "$root/SIMMACHINE.TXT" 2>/dev/null; then
  exit 0
fi

# "NNN = value" of one parameter file, the line replaced where it stands (CR LF kept).
set_param() {
  local file=$root/C/PAR/$1 number=$2 value=$3
  if ! grep -q "^$number = " "$file"; then
    echo "$0: no parameter $number in $file" >&2
    exit 1
  fi
  sed -i "s/^$number = [^\r]*/$number = $value/" "$file"
}

# ISO 2: two axes, machine axes 4 and 5, letters A and B (ASCII 65, 66), its plane A-B, no tool
# axis and no spindle of its own.
set_param GENPAR.TXT 500 2
set_param GENPAR.TXT 501 4
set_param GENPAR.TXT 502 5
set_param GENPAR.TXT 511 65
set_param GENPAR.TXT 512 66
set_param GENPAR.TXT 525 0
set_param GENPAR.TXT 526 1
set_param GENPAR.TXT 530 -1

# Machine axes 4 and 5: rotary axes on interpolator 1 (their own, beside ISO 1's), slots 0 and 1;
# 360 degrees a turn of 360000 counts; the drives on field-bus stations 5 and 6; no limits, no
# homing.
for axis in 4 5; do
  set_param ${axis}AXEPAR.TXT 001 1
  set_param ${axis}AXEPAR.TXT 002 $((axis - 4))
  set_param ${axis}AXEPAR.TXT 016 360
  set_param ${axis}AXEPAR.TXT 017 4
  set_param ${axis}AXEPAR.TXT 025 360
  set_param ${axis}AXEPAR.TXT 026 360000
  set_param ${axis}AXEPAR.TXT 084 360000
  set_param ${axis}AXEPAR.TXT 089 $((axis + 1))
done

cp -r "$extra/C/." "$root/C/"
# Last: the mark of a two-channel root.
cat "$extra/SIMMACHINE_A.TXT" >> "$root/SIMMACHINE.TXT"
