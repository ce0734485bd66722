#!/usr/bin/env bash
# The running controller under ThreadSanitizer: programs start and end on ISO 1 while clients of
# the position stream and a screen's refresh read the channel's positions, for minutes
# (CNC_BUSY_SECONDS, 180 by default). `make tsan` runs the same test for 15 s with the suite.
# Fails on any report (ThreadSanitizer's exit status 66) or a failed check.
set -euo pipefail
cd "$(dirname "$0")/.."
busy=${CNC_BUSY_SECONDS:-180}
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCNC_TSAN=ON > /dev/null
cmake --build build/tsan -j "${JOBS:-$(nproc)}" --target app_e2e_busy_servers_test
CNC_BUSY_SECONDS=$busy TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 ${TSAN_EXTRA:-}" \
  build/tsan/tests/app/app_e2e_busy_servers_test
