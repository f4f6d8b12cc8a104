#!/usr/bin/env bash
# Builds the tests with clang and a sanitizer, and runs those that carry its ctest label.
#   tools/sanitize.sh address  AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer:
#                              the whole suite, in build-asan/ (label asan)
#   tools/sanitize.sh thread   ThreadSanitizer: the suites of the real-time code (ctest label
#                              realtime, given where each suite is defined), in build-tsan/
#                              (label tsan)
# Any report fails the test it came from. Extra arguments go to ctest.
# QUILLON_SANITIZE_PART=build only builds, =test only runs what is built (tools/test.sh builds
# one sanitizer's tests while the previous suite runs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:?usage: tools/sanitize.sh address|thread [ctest arguments]}
shift
suppressions=$root/tests/sanitizers
case "$kind" in
  address)
    build=${QUILLON_ASAN_BUILD_DIR:-$root/build-asan}
    sanitizers=address,undefined
    label=asan
    targets=""
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$suppressions/lsan.supp:print_suppressions=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    ;;
  thread)
    build=${QUILLON_TSAN_BUILD_DIR:-$root/build-tsan}
    sanitizers=thread
    label=tsan
    # Olvane.vst3 next to the tests: the device-opening, end-to-end and soak suites host it.
    targets="quillon_realtime_tests Olvane_VST3"
    # Qt and the system libraries are not instrumented: their own copies and frees inside
    # (an event appended to another thread's queue, under a lock Qt takes without pthreads)
    # cannot be ordered and are not checked; their pthread locks still order our code.
    export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$suppressions/tsan.supp:halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1}
    ;;
  *) echo "tools/sanitize.sh: unknown sanitizer '$kind' (address or thread)" >&2; exit 2 ;;
esac

part=${QUILLON_SANITIZE_PART:-all}
if [ "$part" != test ]; then
  QUILLON_BUILD_DIR=$build QUILLON_TARGETS=$targets "$root/tools/build.sh" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQUILLON_SANITIZE=$sanitizers -DQUILLON_BUILD_BENCHMARKS=OFF
fi
[ "$part" != build ] || exit 0
source "$root/tools/display.sh"
cd "$build"
# The fuzz targets carry the asan label too (they run under it): tools/fuzz.sh runs them.
ctest --output-on-failure -L "$label" -LE fuzz --parallel "${QUILLON_JOBS:-$(nproc)}" "$@"
