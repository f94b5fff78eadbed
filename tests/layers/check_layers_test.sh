#!/usr/bin/env bash
# The layer check on planted copies of src/: it passes the tree as it is,
# and fails, naming file, line and both layers, on an engine file that
# includes the analysis or the inputs (a cycle too), on results including
# scenario, on a page of the window including the main window, and on the
# command line including the window.
# Usage: tests/layers/check_layers_test.sh SOURCE_ROOT
set -uo pipefail

root=${1:?usage: check_layers_test.sh SOURCE_ROOT}
check="$root/scripts/check_layers.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A fresh copy of src/ with `line` added after the first line of `file`.
planted_copy() {
  local file=$1 line=$2
  rm -rf "$scratch/src"
  cp -r "$root/src" "$scratch/src"
  sed -i "1a $line" "$scratch/src/$file"
}

# Runs the check on the copy; expects it to fail with `words` in its output.
expect_refused() {
  local name=$1 words=$2 out status
  out=$(bash "$check" "$scratch" 2>&1)
  status=$?
  [[ $status == 1 ]] || fail "$name: exit $status, not 1"
  [[ $out == *"$words"* ]] || fail "$name: no \"$words\" in: $out"
}

rm -rf "$scratch/src"
cp -r "$root/src" "$scratch/src"
bash "$check" "$scratch" > "$scratch/out" 2>&1 || fail "the tree as it is: $(cat "$scratch/out")"

planted_copy engine/sorting.cpp '#include "analysis/replications.h"'
expect_refused "engine includes analysis" \
  'src/engine/sorting.cpp:2: includes analysis/replications.h: engine may not include analysis, a higher layer'

planted_copy engine/sorting.cpp '#include "inputs/fields.h"'
expect_refused "engine and inputs include each other" 'include cycle between folders'

planted_copy results/lot_file.cpp '#include "scenario/scenario_io.h"'
expect_refused "results includes scenario" \
  'src/results/lot_file.cpp:2: includes scenario/scenario_io.h: results and scenario stand side by side'

planted_copy ui/pages/controls.cpp '#include "ui/main_window.h"'
expect_refused "a page includes the main window" \
  'src/ui/pages/controls.cpp:2: includes ui/main_window.h: ui/pages may not include ui, a higher layer'

planted_copy cli/option_checks.cpp '#include "ui/ui_text.h"'
expect_refused "the command line includes the window" 'cli and ui/base stand side by side'

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "layer check: every planted include refused, the tree passes"
