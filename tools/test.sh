#!/usr/bin/env bash
# README command 2: set up, build, and run every test.
#   0. the format check: every C++ file matches its folder's clang-format configuration
#      (tools/format.sh; tools/format.sh --fix rewrites them);
#   1. the whole suite in build/ (gcc);
#   2. the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer (clang,
#      build-asan/), then every fuzz target for a bounded time from its seeds;
#   3. the suites of the real-time code under ThreadSanitizer (clang, build-tsan/).
# Extra arguments go to ctest in build/ only and skip steps 2 and 3 (for example -L unit, or
# -R Settings); QUILLON_SKIP_SANITIZERS=1 skips steps 2 and 3, QUILLON_SKIP_FUZZ=1 the fuzzing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLON_BUILD_DIR:-$root/build}
"$root/tools/setup.sh"
"$root/tools/format.sh"
"$root/tools/build.sh"
source "$root/tools/display.sh"

(cd "$build" && ctest --output-on-failure --parallel "${QUILLON_JOBS:-$(nproc)}" "$@")

if [ -z "${QUILLON_SKIP_SANITIZERS:-}" ] && [ "$#" -eq 0 ]; then
  "$root/tools/sanitize.sh" address
  [ -n "${QUILLON_SKIP_FUZZ:-}" ] || "$root/tools/fuzz.sh"
  "$root/tools/sanitize.sh" thread
fi
