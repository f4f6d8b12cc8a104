#!/usr/bin/env bash
# README command 2: set up, build, and run every test with ctest. Extra arguments go to ctest
# (for example -L unit, or -R Settings).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLON_BUILD_DIR:-$root/build}
"$root/tools/setup.sh"
"$root/tools/build.sh"

# JUCE windows need an X server: give the suite a private one when there is none.
xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  for display in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] && continue
    Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$display"
    break
  done
  for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
fi
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT

(cd "$build" && ctest --output-on-failure --parallel "${QUILLON_JOBS:-$(nproc)}" "$@")

# The fuzz targets, built with clang, each for a bounded time (skip with QUILLON_SKIP_FUZZ=1,
# and whenever ctest was given a selection).
if [ -z "${QUILLON_SKIP_FUZZ:-}" ] && [ "$#" -eq 0 ]; then
  "$root/tools/fuzz.sh"
fi
