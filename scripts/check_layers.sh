#!/usr/bin/env bash
# Fails (exit 1) on an #include in src/ that crosses the layers the wrong way,
# naming the file, the line and the two layers, and on an include cycle
# between folders. Usage: scripts/check_layers.sh [SOURCE_ROOT] (default: the
# checkout this script is in; the layer test runs it on a planted copy).
#
# The layers, lowest first; a layer includes only layers of a lower rank:
#   0 support    files, number text, hashing, thread starts
#   1 engine     parameters, arrays, draws, stages: it names no control
#   2 inputs     control catalogue, fields, typed run inputs, every check
#   3 results, scenario      (two of a rank: neither includes the other)
#   4 run        the whole run
#   5 analysis
#   6 report
#   7 cli, and the window (ui): neither includes the other
# Within the window, lowest first:
#   ui/base      the files of src/ui that every part builds on: ui_text,
#                user_dialogs, window_geometry, scenario_watch, field_binding,
#                named_controls
#   ui/run       running the model and showing its results (grids, charts)
#   ui/pages     the window's tabs, built from the result widgets
#   ui/analysis  replications, compare, calibrate, sensitivity
#   ui           the rest of src/ui: the main window, its menus and the program
# KNOWN_EXCEPTIONS lists includes that cross the window's parts the wrong way
# today; each is allowed by file and header until its file moves, and a
# listed include that is gone is reported so the list only shrinks.
set -euo pipefail

root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
src="$root/src"

declare -A rank=([support]=0 [engine]=1 [inputs]=2 [results]=3 [scenario]=3 [run]=4 [analysis]=5 [report]=6
                 [cli]=7 [ui/base]=7 [ui/run]=8 [ui/pages]=9 [ui/analysis]=10 [ui]=11)
ui_base=(ui_text user_dialogs window_geometry scenario_watch field_binding named_controls)

KNOWN_EXCEPTIONS=()

# Sets `layer` to the layer of a path under src/ ("engine/stages.h",
# "ui/pages/controls.h"); no subshell, as it runs for every include.
layer_of() {
  local path=$1 top=${1%%/*} rest stem base
  layer=$top
  [[ $top == ui ]] || return 0
  rest=${path#ui/}
  if [[ $rest == */* ]]; then
    layer="ui/${rest%%/*}"
    return 0
  fi
  stem=${rest%.*}
  layer=ui
  for base in "${ui_base[@]}"; do
    if [[ $stem == "$base" ]]; then layer=ui/base; fi
  done
  return 0
}

# Whether a window layer and cli, or results and scenario, face each other.
apart() {
  local a=$1 b=$2
  [[ ($a == cli && $b == ui*) || ($a == ui* && $b == cli) ]] && return 0
  [[ $a != "$b" && ${rank[$a]} == "${rank[$b]}" ]] && return 0
  return 1
}

failed=0
edges=$(mktemp)
used_exceptions=$(mktemp)
trap 'rm -f "$edges" "$used_exceptions"' EXIT

while IFS=: read -r file line text; do
  included=${text#*\"}
  included=${included%%\"*}
  [[ $included == */* ]] || continue
  from_path=${file#"$src"/}
  layer_of "$from_path"
  from=$layer
  layer_of "$included"
  to=$layer
  [[ -n ${rank[$to]+set} && -n ${rank[$from]+set} ]] || continue
  [[ $from == "$to" ]] && continue
  for known in "${KNOWN_EXCEPTIONS[@]}"; do
    if [[ $known == "$from_path $included" ]]; then
      echo "$known" >> "$used_exceptions"
      continue 2
    fi
  done
  echo "$from $to" >> "$edges"
  if apart "$from" "$to"; then
    echo "src/$from_path:$line: includes $included: $from and $to stand side by side and may not include each other"
    failed=1
  elif ((rank[$to] > rank[$from])); then
    echo "src/$from_path:$line: includes $included: $from may not include $to, a higher layer"
    failed=1
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$src" --include='*.h' --include='*.cpp' || true)

for known in "${KNOWN_EXCEPTIONS[@]}"; do
  if ! grep -qxF "$known" "$used_exceptions"; then
    echo "scripts/check_layers.sh: the known exception \"$known\" is gone: take it off the list"
    failed=1
  fi
done

# Folders as a graph: tsort names the folders of any cycle. The ranks rule a
# cycle out already; this says which folders close it.
if ! sort -u "$edges" | tsort > /dev/null 2> "$edges.loop"; then
  echo "include cycle between folders:"
  grep -v 'input contains a loop' "$edges.loop" | sed 's/^tsort: /  /'
  failed=1
fi
rm -f "$edges.loop"

if ((failed)); then
  echo "layer check failed" >&2
  exit 1
fi
echo "layers: every include goes to a lower layer"
