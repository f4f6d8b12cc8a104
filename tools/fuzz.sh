#!/usr/bin/env bash
# Builds the libFuzzer targets in the AddressSanitizer build (clang, build-asan/) and runs each for
# a bounded time (QUILLON_FUZZ_SECONDS, 60 by default) from its committed seeds (label fuzz).
# Part of README command 2. Extra arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLON_FUZZ_BUILD_DIR:-${QUILLON_ASAN_BUILD_DIR:-$root/build-asan}}
seconds=${QUILLON_FUZZ_SECONDS:-60}

QUILLON_BUILD_DIR=$build \
QUILLON_TARGETS="settings_import_fuzz olvane_state_fuzz olvane_preset_fuzz mixer_preset_fuzz vfx_preset_fuzz eq_preset_fuzz settings_store_fuzz" \
  "$root/tools/build.sh" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILLON_SANITIZE=address,undefined -DQUILLON_BUILD_BENCHMARKS=OFF \
  -DQUILLON_FUZZ_SECONDS="$seconds"
# ctest lists every suite of the build before it picks the fuzz label: the same leak rules as the
# AddressSanitizer run, so the system libraries' one-time caches are not reported there.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0}
cd "$build"
ctest --output-on-failure -L fuzz --parallel "${QUILLON_JOBS:-$(nproc)}" "$@"
