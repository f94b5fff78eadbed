#!/usr/bin/env bash
# Rewrites the golden runner outputs in tests/cli/golden/: for every scenario
# there (*.dat) and seeds 1 and 7, the runner's JSON (<name>_seed<N>.json) and
# the SHA-256 of its lot file (lot_file_sha256.txt); and the same with keyed
# draws for seed 1 (<name>_keyed_seed1.json).
#
# Run it ONLY when a change of results is intended (the model, the example's
# values, the lot file's layout or the displays changed on purpose), and
# review the diff before committing. A refactoring must leave these files
# byte-identical: if the golden test fails after one, fix the code instead.
#
# usage: scripts/regenerate_goldens.sh [PATH/TO/torv-run]   (default: build/torv-run)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
golden="$here/tests/cli/golden"
runner=$(realpath "${1:-$here/build/torv-run}")
seeds=(1 7)
keyed_seeds=(1)

if [ ! -x "$runner" ]; then
  echo "no runner at $runner: build the torv-run target first" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

hashes="$work/lot_file_sha256.txt"
: > "$hashes"
for scenario in "$golden"/*.dat; do
  name=$(basename "$scenario" .dat)
  for seed in "${seeds[@]}"; do
    case_name="${name}_seed${seed}"
    # The runner writes relative paths into the current folder, as the test runs it.
    (cd "$work" && "$runner" "$scenario" --seed "$seed" --json "$case_name.json" \
                             --lot-file "${case_name}_lots.csv" > /dev/null)
    cp "$work/$case_name.json" "$golden/$case_name.json"
    (cd "$work" && sha256sum "${case_name}_lots.csv") >> "$hashes"
    echo "$case_name"
  done
  for seed in "${keyed_seeds[@]}"; do
    case_name="${name}_keyed_seed${seed}"
    (cd "$work" && "$runner" "$scenario" --seed "$seed" --draws keyed --json "$case_name.json" \
                             --lot-file "${case_name}_lots.csv" > /dev/null)
    cp "$work/$case_name.json" "$golden/$case_name.json"
    (cd "$work" && sha256sum "${case_name}_lots.csv") >> "$hashes"
    echo "$case_name"
  done
done
cp "$hashes" "$golden/lot_file_sha256.txt"
