#!/usr/bin/env bash
# Sets up, builds and runs every test: once in a normal build with warnings as errors, once under the
# address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# The test builds keep only the line tables of the debug information (-g1): all that a test's report, a
# sanitizer's or a stack trace needs, and the code is the same as with -g, in less than half the compile
# time. The sanitizers find the same faults at -O1, which compiles faster again.
bash scripts/build.sh build-test -DVEXA_WERROR=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
(cd build-test && ctest --output-on-failure --parallel "$jobs" --timeout 600)

bash scripts/build.sh build-asan -DVEXA_WERROR=ON -DVEXA_SANITIZE=ON -DVEXA_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure --parallel "$jobs" --timeout 900)
