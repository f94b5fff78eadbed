#!/usr/bin/env bash
# Wall time of 64 replications of the example (10,000 lots) on 2 threads
# against 1 thread, and against 64 single runs of torv-run one after another
# (pairs A B A B; quote the medians).
#   bench/replicate_speedup.sh [TORV_RUN] [REPLICATIONS] [RUNS]
# The example's lot file is left out of every run (an empty output-file name),
# as replications write none. On a machine shared with other work, run it in
# an autogroup of its own, e.g. setsid sh -c 'echo -19 > /proc/self/autogroup;
# exec bench/replicate_speedup.sh', or both threads share one group's slice.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/timing.sh
source "$here/timing.sh"
runner=$(realpath "${1:-build/torv-run}")
r=${2:-64}
runs=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed 's/^"Base_listeria_lots.csv"/""/' "$here/../data/Base_listeria.dat" > "$work/example.dat"
cat > "$work/singles.sh" <<SINGLES
#!/bin/sh
for s in \$(seq 1 $r); do "$runner" "$work/example.dat" --seed \$s > /dev/null || exit 1; done
SINGLES
chmod +x "$work/singles.sh"
replicate=("$runner" replicate "$work/example.dat" --replications "$r" --seed 1)
echo "== $r replications: 2 threads (A) against 1 thread (B)"
paired_times "$runs" "2 threads" "1 thread" -- "${replicate[@]}" --threads 2 -- "${replicate[@]}" --threads 1
echo "== $r replications on 2 threads (A) against $r single runs of torv-run (B)"
paired_times "$runs" "replicate, 2 threads" "$r single runs" -- "${replicate[@]}" --threads 2 -- "$work/singles.sh"
