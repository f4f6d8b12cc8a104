#!/usr/bin/env bash
# Checks that every C++ file of ours matches the clang-format configuration of its folder, or
# rewrites them; and that no include of the program runs upward nor in a circle between screen
# folders (docs/architecture.md, Layers).
#   tools/format.sh          check: lists each file that differs and fails if any does
#   tools/format.sh --fix    rewrites the files that differ
# clang-format takes the .clang-format nearest above each file: the top one is the program's Qt
# style; plugin/, tests/plugin/, tests/fuzz/plugin/, bench/plugin/, tools/olvane_screenshots/ and
# tools/x11/ hold the plug-in's JUCE style.
# The version is pinned (Debian 12's clang-format 14), since versions format differently.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
clang_format=${QUILLON_CLANG_FORMAT:-clang-format-14}
command -v "$clang_format" >/dev/null || {
  echo "tools/format.sh: $clang_format is missing (tools/setup.sh installs it)" >&2
  exit 2
}
mode=${1:-check}

cd "$root"
mismatched=()
list_sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard -- \
      'app/*.cpp' 'app/*.h' 'plugin/*.cpp' 'plugin/*.h' 'tests/*.cpp' 'tests/*.h' \
      'bench/*.cpp' 'bench/*.h' 'tools/*.cpp' 'tools/*.h'
  else
    find app plugin tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0
  fi
}
while IFS= read -r -d '' file; do
  [ -f "$file" ] || continue
  if [ "$mode" = --fix ]; then
    "$clang_format" -i "$file"
  elif ! "$clang_format" --dry-run --Werror "$file" >/dev/null 2>&1; then
    mismatched+=("$file")
  fi
done < <(list_sources)

# Includes run downward only (docs/architecture.md, Layers): each line names a layer's folders and
# what they must not include from. Every folder of app/uielements/ but shell/, windows/, kit/ and
# base/ holds screens. The known exceptions, to be moved down, are let through.
upward() { grep -rPn --include='*.h' --include='*.cpp' "^#include \"($1)" "${@:2}" || true; }
screens=$(find app/uielements -mindepth 1 -maxdepth 1 -type d ! -name shell ! -name windows ! -name kit ! -name base)
known_upward='^app/engine/AppVstScreen\.cpp:[0-9]+:#include "uielements/PaintPrimitives\.h"$
^app/uielements/samplepads/AppSampleDialogWidgets\.cpp:[0-9]+:#include "uielements/shell/AppStartupScreen\.h"$'
upward_includes=$(
  {
    upward '(startup|engine|settings|platform|uielements)/' app/common
    upward '(startup|engine|uielements)/' app/settings app/platform
    upward '(startup|uielements)/' app/engine
    upward 'uielements/(?!base/)[a-z]+/' app/uielements/base app/uielements/*.{h,cpp}
    upward 'uielements/(?!(base|kit)/)[a-z]+/' app/uielements/kit
    upward 'uielements/(?!(base|kit|windows)/)[a-z]+/' app/uielements/windows
    [ -z "$screens" ] || upward 'uielements/shell/' $screens
  } | grep -vE "$known_upward" || true
)

# Screen folders may include one another, but never in a circle (docs/architecture.md, Layers):
# tsort names the folders of each circle, and every include between two of them is listed.
screen_edges() {
  local from to
  for from in $screens; do
    for to in $(grep -rhoP --include='*.h' --include='*.cpp' '^#include "uielements/\K[a-z]+(?=/)' "$from" | sort -u); do
      [ "app/uielements/$to" = "$from" ] || ! grep -qx "app/uielements/$to" <<<"$screens" || echo "${from##*/} $to"
    done
  done
}
cycle_includes=""
circled=$(screen_edges | LC_ALL=C tsort 2>&1 >/dev/null | sed -n 's/^tsort: \([a-z]*\)$/\1/p' | sort -u || true)
if [ -n "$circled" ]; then
  for folder in $circled; do
    cycle_includes+=$(upward "uielements/($(grep -vx "$folder" <<<"$circled" | paste -sd '|'))/" "app/uielements/$folder")$'\n'
  done
fi

status=0
if ((${#mismatched[@]})); then
  echo "These files do not match their folder's clang-format configuration (tools/format.sh --fix):" >&2
  printf '  %s\n' "${mismatched[@]}" >&2
  status=1
fi
if [ -n "$upward_includes" ]; then
  echo "These includes run upward (docs/architecture.md, Layers):" >&2
  sed 's/^/  /' <<<"$upward_includes" >&2
  status=1
fi
if [ -n "${cycle_includes//$'\n'/}" ]; then
  echo "These includes make a circle between screen folders (docs/architecture.md, Layers):" >&2
  grep -v '^$' <<<"$cycle_includes" | sed 's/^/  /' >&2
  status=1
fi
exit $status
