#!/usr/bin/env bash
# The uncertainty analysis's goals on the example data/Base_listeria.dat at
# its 10,000 lots a size, keyed draws, each case printing the figures that
# decide it:
#  posterior   txtCEAddMean uniform on -8..2 and txtCEMean uniform on
#              -0.5..0.8, --abc, SAMPLES samples a generation (default 500;
#              four generations make 2,000 samples in all), seed 1: the wall
#              time, each input's posterior median and 95% interval, whether
#              txtCEAddMean's interval holds the example's -3.67 and is
#              narrower than 2.5 log units, the kept count and effective size;
#  bytes       the prior sample (200 samples) at 1 and 2 threads and as two
#              shards gathered: whether the JSON outputs are the same bytes;
#  abcbytes    the posterior run (SAMPLES a generation, 3 generations) whole on
#              1 thread and as a chain of shards, each generation split in two
#              (two 1-thread processes at once) and gathered into the state
#              the next continues from: whether the results are the same
#              bytes, and the wall time of each;
#  hidden      the example with txtCEAddMean moved from -3.67 to -2.17, and
#              made uncertain with a prior centred on the moved value (normal,
#              mean -2.17, sd 1.5), --abc: whether the posterior moves off the
#              prior to find the example's -3.67, the value calibrated to the
#              targets;
#  growth      the same with Growth moved from 0.08 to 0.3 and made uniform
#              on 0..0.5: whether the posterior holds the example's 0.08.
#
#   bench/uncertainty_goals.sh [TORV_RUN]
# Environment: CASES (default "posterior bytes abcbytes hidden growth"), SAMPLES, THREADS
# (default 2). Needs python3 to read the JSON.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/scenario_edit.sh
. "$here/scenario_edit.sh"
run=${1:-$here/../build/torv-run}
run=$(cd "$(dirname "$run")" && pwd)/$(basename "$run")
example=$here/../data/Base_listeria.dat
cases=${CASES:-posterior bytes abcbytes hidden growth}
samples=${SAMPLES:-500}
threads=${THREADS:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

posterior_of() {  # posterior_of JSON CONTROL TRUE
  python3 - "$1" "$2" "$3" <<'EOF'
import json, sys
doc = json.load(open(sys.argv[1]))
post = doc["posterior"]
for p in post["inputs"]:
    line = f'  {p["control"]}: median {p["median"]:.3f}, 95% interval {p["p025"]:.3f} to {p["p975"]:.3f}' \
           f' (width {p["p975"] - p["p025"]:.3f})'
    if p["control"] == sys.argv[2]:
        truth = float(sys.argv[3])
        line += f'; holds {truth}: {"yes" if p["p025"] <= truth <= p["p975"] else "NO"}'
    print(line)
print(f'  kept {post["kept"]}, effective sample size {post["effective_sample_size"]:.1f}, '
      f'tolerance (mean log SSR) {post["tolerance"]:.3f}')
EOF
}

cat > both.json <<'EOF'
{"inputs": [{"control": "txtCEAddMean", "distribution": "uniform", "low": -8, "high": 2},
            {"control": "txtCEMean", "distribution": "uniform", "low": -0.5, "high": 0.8}]}
EOF

for c in $cases; do
  case $c in
    posterior)
      echo "== posterior: $samples samples a generation, 3 generations after the prior, $threads threads"
      start=$(date +%s.%N)
      "$run" uncertainty "$example" --inputs both.json --samples "$samples" --abc --seed 1 --threads "$threads" \
        --json post.json > post.txt
      end=$(date +%s.%N)
      echo "  wall $(python3 -c "print(f'{$end - $start:.1f}')") s"
      posterior_of post.json txtCEAddMean -3.67
      ;;
    bytes)
      echo "== bytes: 200 prior samples"
      "$run" uncertainty "$example" --inputs both.json --samples 200 --seed 5 --threads 1 --json t1.json > /dev/null
      "$run" uncertainty "$example" --inputs both.json --samples 200 --seed 5 --threads 2 --json t2.json > /dev/null
      same=no
      cmp -s t1.json t2.json && same=yes
      echo "  1 and 2 threads give the same JSON: $same"
      if "$run" uncertainty "$example" --inputs both.json --samples 200 --seed 5 --shard 0/2 --json p0.json \
          > /dev/null 2>&1; then
        "$run" uncertainty "$example" --inputs both.json --samples 200 --seed 5 --shard 1/2 --json p1.json > /dev/null
        "$run" gather p0.json p1.json --json g.json > /dev/null
        same=no
        cmp -s t1.json g.json && same=yes
        echo "  two shards gathered give the same JSON: $same"
      else
        echo "  shards: this build has no --shard for uncertainty"
      fi
      ;;
    abcbytes)
      echo "== ABC as shards: $samples samples a generation, 3 generations after the prior, 2 shards each"
      abc=(uncertainty "$example" --inputs both.json --samples "$samples" --abc --seed 1 --threads 1)
      start=$(date +%s.%N)
      "$run" "${abc[@]}" --json abc_whole.json --csv abc_whole.csv > abc_whole.txt
      end=$(date +%s.%N)
      echo "  whole on 1 thread: $(python3 -c "print(f'{$end - $start:.1f}')") s"
      start=$(date +%s.%N)
      previous=()
      for g in 0 1 2 3; do
        "$run" "${abc[@]}" "${previous[@]}" --shard 0/2 --json "abc_${g}_0.json" > /dev/null &
        "$run" "${abc[@]}" "${previous[@]}" --shard 1/2 --json "abc_${g}_1.json" > /dev/null
        wait $!
        if [ "$g" -lt 3 ]; then
          "$run" gather "abc_${g}_0.json" "abc_${g}_1.json" --json "abc_state_$g.json" > /dev/null
          previous=(--previous "abc_state_$g.json")
        else
          "$run" gather "abc_${g}_0.json" "abc_${g}_1.json" --json abc_g.json --csv abc_g.csv > abc_g.txt
        fi
      done
      end=$(date +%s.%N)
      echo "  as 2 shards a generation, two 1-thread processes at once: $(python3 -c "print(f'{$end - $start:.1f}')") s"
      same=no
      cmp -s abc_whole.json abc_g.json && cmp -s abc_whole.csv abc_g.csv && cmp -s abc_whole.txt abc_g.txt && same=yes
      echo "  the gathered JSON, CSV and text are the whole run's bytes: $same"
      ;;
    hidden)
      echo "== hidden value: txtCEAddMean moved to -2.17, prior normal(-2.17, 1.5); the example's -3.67 to be found"
      set_after "$example" "$added" -2.17,3.5 > moved.dat
      cat > moved.json <<'EOF'
{"inputs": [{"control": "txtCEAddMean", "distribution": "normal", "mean": -2.17, "sd": 1.5}]}
EOF
      "$run" uncertainty moved.dat --inputs moved.json --samples "$samples" --abc --seed 2 --threads "$threads" \
        --json hidden.json > /dev/null
      posterior_of hidden.json txtCEAddMean -3.67
      ;;
    growth)
      echo "== hidden value: Growth moved to 0.3, uniform on 0..0.5; the example's 0.08 to be found"
      set_after "$example" '"Growth"' 0.3 > growth.dat
      cat > growth.json <<'EOF'
{"inputs": [{"control": "txtGrowth", "distribution": "uniform", "low": 0, "high": 0.5}]}
EOF
      "$run" uncertainty growth.dat --inputs growth.json --samples "$samples" --abc --seed 2 --threads "$threads" \
        --json growth_post.json > /dev/null
      posterior_of growth_post.json txtGrowth 0.08
      ;;
    *) echo "unknown case $c" >&2; exit 2 ;;
  esac
done
