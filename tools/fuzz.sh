#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a bounded time
# (QUILLON_FUZZ_SECONDS, 60 by default) from its committed seeds. Part of README command 2.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLON_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${QUILLON_FUZZ_SECONDS:-60}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache} CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=1

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DQUILLON_BUILD_BENCHMARKS=OFF -DQUILLON_FUZZ_SECONDS="$seconds"
else
  cmake "$build" -DQUILLON_FUZZ_SECONDS="$seconds" >/dev/null
fi
cmake --build "$build" --parallel "${QUILLON_JOBS:-$(nproc)}" \
  --target settings_import_fuzz olvane_state_fuzz olvane_preset_fuzz
cd "$build"
ctest --output-on-failure -L fuzz --parallel "${QUILLON_JOBS:-$(nproc)}"
