#!/usr/bin/env bash
# Configures and builds everything into build/ (Ninja, ccache with its cache outside the clone).
# Arguments are cmake settings (for example -DQUILLON_SANITIZE=thread).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLON_BUILD_DIR:-$root/build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# Share cached objects between build folders and clones.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# Objects compiled against precompiled headers are cached too (ccache's conditions for them).
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
jobs=${QUILLON_JOBS:-$(nproc)}

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    "$@"
elif [ "$#" -gt 0 ]; then
  # Settings given again (the fuzzing time, say) win over the cached ones; the compiler of a
  # configured folder stays, since changing it would wipe its cache.
  settings=()
  for setting in "$@"; do
    case "$setting" in -DCMAKE_C_COMPILER=* | -DCMAKE_CXX_COMPILER=*) ;; *) settings+=("$setting") ;; esac
  done
  cmake "$build" "${settings[@]}" >/dev/null
fi
# QUILLON_TARGETS builds only the named targets (space separated).
targets=()
for t in ${QUILLON_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" --parallel "$jobs" "${targets[@]}"
