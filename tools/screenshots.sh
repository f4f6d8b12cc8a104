#!/usr/bin/env bash
# Renders the screenshots into OUTDIR (default build/screenshots): the plug-in's kit and screens
# through build/bin/OlvaneScreenshots, under a private Xvfb when there is no display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLON_BUILD_DIR:-$root/build}
out=${1:-$build/screenshots}
mkdir -p "$out"
source "$root/tools/display.sh"
"$build/bin/OlvaneScreenshots" "$out"
