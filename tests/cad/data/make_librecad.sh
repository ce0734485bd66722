#!/bin/bash
# Draws tests/cad/data/librecad.dxf with LibreCAD (Debian librecad, not needed by the tests):
# three lines and a three-point arc typed on its command line under a virtual X server, saved
# through File > Save as. The window is placed and sized first, so that the clicks land on the
# command line and the menu; run: xvfb-run -a -s "-screen 0 1280x1024x24" bash make_librecad.sh
set -e
out=${1:-$(cd "$(dirname "$0")" && pwd)/librecad.dxf}
export HOME=$(mktemp -d)
rm -f "$out"
librecad > /dev/null 2>&1 &
app=$!
sleep 10
xdotool key Return  # the first start's units and language: millimetres, English
sleep 4
window=$(xdotool search --onlyvisible --name "LibreCAD" | head -1)
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 1200 1000
sleep 2
command() { xdotool mousemove 1034 882 click 1; sleep 0.3; xdotool type --delay 60 "$1"; xdotool key Return; sleep 0.8; }
finish() { xdotool key Escape; sleep 0.4; xdotool key Escape; sleep 0.4; }
command line; command 0,0; command 100,0; command 100,50; finish
command arc; command 100,50; command 50,100; command 0,50; finish
command line; command 0,50; command 0,0; finish
xdotool mousemove 36 10 click 1; sleep 1.5
xdotool mousemove 80 146 click 1; sleep 3  # File > Save as...
xdotool type --delay 50 "$out"
xdotool key Return
sleep 3
kill $app
rm -rf "$HOME"
test -s "$out"
