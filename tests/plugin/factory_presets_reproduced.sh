#!/usr/bin/env bash
# The committed factory presets are what tools/make_factory_presets.py writes, byte for byte.
#   factory_presets_reproduced.sh <source folder>
set -euo pipefail
root=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
python3 "$root/tools/make_factory_presets.py" "$folder" >/dev/null
status=0
for written in "$folder"/*.xml; do
  name=$(basename "$written")
  if ! cmp -s "$written" "$root/plugin/resources/$name"; then
    echo "plugin/resources/$name differs from what the generator writes" >&2
    status=1
  fi
done
for committed in "$root"/plugin/resources/*.xml; do
  [ -f "$folder/$(basename "$committed")" ] || { echo "plugin/resources/$(basename "$committed") is not generated" >&2; status=1; }
done
exit $status
