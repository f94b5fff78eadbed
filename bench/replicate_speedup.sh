#!/usr/bin/env bash
# Wall time of 64 replications of the example (10,000 lots) on 2 threads
# against 1 thread, and against 64 single runs of torv-run one after another,
# with farm-bench (pairs A B A B, quote the medians).
#   bench/replicate_speedup.sh [TORV_RUN] [REPLICATIONS]
# The example's lot file is left out of every run (an empty output-file name),
# as replications write none. On a machine shared with other work, run it in
# an autogroup of its own, e.g. setsid sh -c 'echo -19 > /proc/self/autogroup;
# exec bench/replicate_speedup.sh', or both threads share one group's slice.
set -euo pipefail
runner=$(realpath "${1:-build/torv-run}")
r=${2:-64}
example=$(dirname "$0")/../data/Base_listeria.dat
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed 's/^"Base_listeria_lots.csv"/""/' "$example" > "$work/example.dat"
cat > "$work/singles.sh" <<SINGLES
#!/bin/sh
for s in \$(seq 1 $r); do "$runner" "$work/example.dat" --seed \$s > /dev/null || exit 1; done
SINGLES
chmod +x "$work/singles.sh"
replicate="$runner replicate $work/example.dat --replications $r --seed 1"
echo "== $r replications: 2 threads (A) against 1 thread (B)"
farm-bench -n 7 --vs "$replicate --threads 1" -- $replicate --threads 2
echo "== $r replications on 2 threads (A) against $r single runs of torv-run (B)"
farm-bench -n 5 --timeout 600 --vs "$work/singles.sh" -- $replicate --threads 2
