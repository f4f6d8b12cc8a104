#!/usr/bin/env bash
# README command 1: set up, build, and start Tovalo Quillon on the simulated device.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh"
exec "${QUILLON_BUILD_DIR:-$root/build}/bin/TovaloQuillon"
