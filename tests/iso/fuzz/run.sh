#!/bin/bash
# Builds a fuzz target with Debian's clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for a bounded time, starting from its seed corpus:
#   run.sh [target, default compiler] [seconds, default 60]
# Targets: compiler, frames (tests/iso/fuzz), param_files (tests/core/fuzz), tables
# (tests/motion/fuzz), glyphs (tests/cycles/milling/fuzz), user_forms (tests/macros/fuzz). The
# normal test build runs each target's seeds once (ctest fuzz_*).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../../.." && pwd)
BUILD=${FUZZ_BUILD:-$ROOT/build/fuzz}
TARGET=${1:-compiler}
SECONDS_TO_RUN=${2:-60}
case "$TARGET" in
  compiler) SOURCE=tests/iso/fuzz/compiler_fuzz.cc; SEEDS=tests/iso/fuzz/corpus/compiler ;;
  frames) SOURCE=tests/iso/fuzz/frames_fuzz.cc; SEEDS=tests/iso/fuzz/corpus/frames ;;
  param_files) SOURCE=tests/core/fuzz/param_files_fuzz.cc; SEEDS=tests/core/fuzz/corpus ;;
  tables) SOURCE=tests/motion/fuzz/tables_fuzz.cc; SEEDS=tests/motion/fuzz/corpus ;;
  glyphs) SOURCE=tests/cycles/milling/fuzz/glyph_files_fuzz.cc; SEEDS=tests/cycles/milling/fuzz/corpus ;;
  user_forms) SOURCE=tests/macros/fuzz/user_forms_fuzz.cc; SEEDS=tests/macros/fuzz/corpus ;;
  *) echo "unknown target $TARGET"; exit 2 ;;
esac
FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer -fno-sanitize-recover=undefined"

mkdir -p "$BUILD"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCNC_TESTS=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" > "$BUILD.configure.log"
# The libraries only: the fuzz target links them itself.
LIBS=$(cmake --build "$BUILD" --target help | grep -oE '^cnc_[a-z_]+' | sort -u)
cmake --build "$BUILD" -j 4 --target $LIBS > "$BUILD.build.log" ||
  { tail -30 "$BUILD.build.log"; exit 1; }

clang++ -std=c++20 -g -I"$ROOT" -fsanitize=address,undefined,fuzzer -fno-omit-frame-pointer \
  "$ROOT/$SOURCE" \
  -Wl,--start-group $(find "$BUILD" -name 'libcnc_*.a') -Wl,--end-group \
  $(pkg-config --libs freetype2 2>/dev/null) $(pkg-config --libs sdl2 2>/dev/null) -lpthread \
  -o "$BUILD/${TARGET}_fuzz"

# libFuzzer adds what it finds to the first folder: a copy, so the checked-in seeds stay as they are.
CORPUS="$BUILD/corpus-$TARGET"
mkdir -p "$CORPUS"
cp -n "$ROOT/$SEEDS"/* "$CORPUS/"
"$BUILD/${TARGET}_fuzz" -max_total_time="$SECONDS_TO_RUN" -max_len=4096 -timeout=20 \
  -rss_limit_mb=4096 -print_final_stats=1 "$CORPUS"
