#!/usr/bin/env bash
# The benchmarks that measure windows or keys on an X server refuse to run without one (no
# DISPLAY, or a display that does not open), with a reason and a failing exit status, instead
# of printing figures of something nobody sees.
set -u
status=0
for bench in "$@"; do
  for display in unset :4711; do
    if [ "$display" = unset ]; then
      out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$bench" 2>&1); code=$?
    else
      out=$(env -u WAYLAND_DISPLAY DISPLAY="$display" "$bench" 2>&1); code=$?
    fi
    if [ "$code" -eq 0 ] || ! grep -q "needs an X server" <<<"$out"; then
      echo "$(basename "$bench") with DISPLAY $display: exit $code, output: $out"
      status=1
    fi
  done
done
[ "$status" -eq 0 ] && echo "every benchmark refused"
exit "$status"
