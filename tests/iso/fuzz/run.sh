#!/bin/bash
# Builds the compiler fuzz target with Debian's clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for a bounded time: run.sh [seconds, default 60].
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../../.." && pwd)
BUILD=${FUZZ_BUILD:-$ROOT/build/fuzz}
SECONDS_TO_RUN=${1:-60}
FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer -fno-sanitize-recover=undefined"

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCNC_TESTS=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" > "$BUILD.configure.log"
# The libraries only: the fuzz target links them itself.
LIBS=$(cmake --build "$BUILD" --target help | grep -oE '^cnc_[a-z_]+' | sort -u)
cmake --build "$BUILD" -j"$(nproc)" --target $LIBS > "$BUILD.build.log" ||
  { tail -30 "$BUILD.build.log"; exit 1; }

clang++ -std=c++20 -g -I"$ROOT" -fsanitize=address,undefined,fuzzer -fno-omit-frame-pointer \
  "$ROOT/tests/iso/fuzz/compiler_fuzz.cc" \
  -Wl,--start-group $(find "$BUILD" -name 'libcnc_*.a') -Wl,--end-group \
  $(pkg-config --libs freetype2 2>/dev/null) $(pkg-config --libs sdl2 2>/dev/null) -lpthread \
  -o "$BUILD/compiler_fuzz"

# Seeds: a few lines of each kind of statement.
CORPUS="$BUILD/corpus"
mkdir -p "$CORPUS"
printf 'G1 X10 Y-5.5 F200\nG2 X5 Y5 I2 J0\nG1 X0 Y0 G8 R2\nY10\n' > "$CORPUS/moves"
printf 'N10 [P1]=[P2]+1\nIF[P1]>=10THENN10\nIF [P1]=0 THEN\nELSE\nENDIF\nGOTO 10\n' > "$CORPUS/flow"
printf 'DSP1,2,3,"T",8,3,[P10]\nWARN"A",[P5]\nTEXT"A","B",X1,Y2,Z3\nTIMSET[P1],1,[F3],0\n' > "$CORPUS/statements"
printf 'G41 X1\nG81 X1 Y2 Z3 R2 F100 S500\nG40\n[P[P5]]=SET[P2],[P3],[P4]\n' > "$CORPUS/cycles"

"$BUILD/compiler_fuzz" -max_total_time="$SECONDS_TO_RUN" -max_len=4096 -timeout=20 \
  -rss_limit_mb=4096 -print_final_stats=1 "$CORPUS"
