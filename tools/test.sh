#!/usr/bin/env bash
# README command 2: set up, build, and run every test.
#   0. the format check: every C++ file matches its folder's clang-format configuration
#      (tools/format.sh; tools/format.sh --fix rewrites them);
#   1. the whole suite in build/ (gcc);
#   2. the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer (clang,
#      build-asan/), then every fuzz target for a bounded time from its seeds;
#   3. the suites of the real-time code under ThreadSanitizer (clang, build-tsan/).
# Each step's wall time is printed as it ends, and all of them at the end (docs/testing.md, "What
# a cold run costs on two cores").
# The next sanitizer build runs beside each suite at the lowest priority: it takes only the CPU
# time the suite leaves idle while its tests wait for sound, windows and timers, so the suites run
# as they would alone. Its output is shown when it ends.
# Extra arguments go to ctest in build/ only and skip steps 2 and 3 (for example -L unit, or
# -R Settings); QUILLON_SKIP_SANITIZERS=1 skips steps 2 and 3, QUILLON_SKIP_FUZZ=1 the fuzzing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLON_BUILD_DIR:-$root/build}
logs=$(mktemp -d)

step_times=()
started=$SECONDS
# At exit, failed or not (the script's exit status stays as it was).
report_times() {
  jobs -p | xargs -r kill 2>/dev/null || true
  printf '\nStep times (wall):\n'
  printf '  %s\n' "${step_times[@]}"
  printf '  %-34s %s\n' "total" "$(minutes $((SECONDS - started)))"
  rm -rf "$logs"
}
minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
finish_step() { # name, start[, end]
  local line
  line=$(printf '%-34s %s' "$1" "$(minutes $((${3:-$SECONDS} - $2)))")
  step_times+=("$line")
  printf '== %s\n' "$line"
}
step() { # name, command...
  local name=$1 start=$SECONDS
  shift
  "$@"
  finish_step "$name" "$start"
}
# A build beside the next suite: background_build <name> <command...>; wait_build <name>.
# Its step time is the build's own; what the script then still waited for it is the next line.
declare -A build_pids build_starts
background_build() {
  local name=$1
  shift
  build_starts[$name]=$SECONDS
  (
    status=0
    nice -n 19 "$@" >"$logs/$name.log" 2>&1 || status=$?
    echo "$SECONDS" >"$logs/$name.end"
    exit "$status"
  ) &
  build_pids[$name]=$!
}
wait_build() {
  local name=$1 status=0 waiting=$SECONDS
  wait "${build_pids[$name]}" || status=$?
  cat "$logs/$name.log"
  [ "$status" -eq 0 ] || { echo "$name failed" >&2; exit "$status"; }
  local ended
  ended=$(cat "$logs/$name.end")
  finish_step "$name (beside the suites)" "${build_starts[$name]}" "$ended"
  finish_step "  waited for it afterwards" "$waiting"
}
trap report_times EXIT

step "set-up" "$root/tools/setup.sh"
step "format check" "$root/tools/format.sh"
step "build" "$root/tools/build.sh"
source "$root/tools/display.sh"
# display.sh stops its Xvfb from an exit trap of its own: keep both.
trap 'quillon_stop_xvfb; report_times' EXIT

sanitizers=1
[ -z "${QUILLON_SKIP_SANITIZERS:-}" ] && [ "$#" -eq 0 ] || sanitizers=""
[ -z "$sanitizers" ] ||
  background_build "AddressSanitizer build" env QUILLON_SANITIZE_PART=build "$root/tools/sanitize.sh" address
step "suite" bash -c 'cd "$1" && shift && ctest --output-on-failure --parallel "${QUILLON_JOBS:-$(nproc)}" "$@"' \
  suite "$build" "$@"
[ -n "$sanitizers" ] || exit 0

wait_build "AddressSanitizer build"
background_build "ThreadSanitizer build" env QUILLON_SANITIZE_PART=build "$root/tools/sanitize.sh" thread
step "AddressSanitizer suite" env QUILLON_SANITIZE_PART=test "$root/tools/sanitize.sh" address
[ -n "${QUILLON_SKIP_FUZZ:-}" ] || step "fuzzing" "$root/tools/fuzz.sh"
wait_build "ThreadSanitizer build"
step "ThreadSanitizer suite" env QUILLON_SANITIZE_PART=test "$root/tools/sanitize.sh" thread
