#!/usr/bin/env bash
# The program starts without a display in a fresh HOME, opens the start-up screen (whose
# first-run writes are found afterwards), keeps running, and ends cleanly on SIGTERM without
# the close question.
set -u
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share
export QT_QPA_PLATFORM=offscreen

"$program" >"$home/out.log" 2>&1 &
pid=$!
# Up once it reports the hardware; a slow or busy machine may take a while to get there.
for _ in $(seq 1 600); do
  grep -q "Tovalo Stravon:" "$home/out.log" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if ! kill -0 "$pid" 2>/dev/null; then
  echo "the program ended on its own:"; cat "$home/out.log"; exit 1
fi
grep -q "Tovalo Stravon:" "$home/out.log" || { echo "no hardware line after 60 s:"; cat "$home/out.log"; kill -KILL "$pid"; exit 1; }
# The signal may come before the start is done: the program ends once it is.
kill -TERM "$pid"
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not end after SIGTERM"; kill -KILL "$pid"; exit 1
fi
wait "$pid"; status=$?
cat "$home/out.log"
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
# With no scenario it finds the default simulated device.
grep -q "Tovalo Stravon: connected" "$home/out.log" || { echo "the simulated device was not found"; exit 1; }
# The start-up screen wrote the factory mixer presets and made the application folder.
conf=$home/.config/Pellworth/TovaloQuillon.conf
grep -q 'mixer_presets_order\\1\\name=Default' "$conf" && grep -q 'mixer_presets_order\\2\\name=Stravon' "$conf" \
  || { echo "the factory mixer presets are missing from $conf"; exit 1; }
[ -d "$home/Documents/Tovalo Quillon" ] || { echo "the application folder was not made"; exit 1; }

# Without a display and without QT_QPA_PLATFORM it explains itself instead of crashing.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1); status=$?
[ "$status" -ne 0 ] && grep -q "needs a graphical desktop" <<<"$out" || { echo "no-display message missing: $out"; exit 1; }
echo "startup smoke passed"
