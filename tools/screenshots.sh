#!/usr/bin/env bash
# Renders every screen, dialog and widget gallery in its named states as PNG files:
#   tools/screenshots.sh OUTDIR [NAME...]
# The program's pictures land in OUTDIR/<area>/<state>.png (offscreen Qt); NAME parts pick the
# states whose "area/state" contains one of them. The plug-in's editor snapshots follow when
# OlvaneScreenshots is built (JUCE windows, under Xvfb). Build first with tools/build.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${QUILLON_BUILD_DIR:-$root/build}/bin
if [ "$#" -lt 1 ] || [ "${1#-}" != "$1" ]; then
  echo "usage: tools/screenshots.sh OUTDIR [NAME...]" >&2
  exit 2
fi
out=$1
shift
if [ ! -x "$bin/QuillonScreenshots" ]; then
  echo "$bin/QuillonScreenshots is not built: run tools/build.sh first" >&2
  exit 1
fi
mkdir -p "$out"

QT_QPA_PLATFORM=offscreen "$bin/QuillonScreenshots" "$out" "$@"

if [ -x "$bin/OlvaneScreenshots" ]; then
  (
    # shellcheck source=display.sh
    source "$root/tools/display.sh"
    "$bin/OlvaneScreenshots" "$out"
  )
fi
