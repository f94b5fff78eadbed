#!/usr/bin/env bash
# Starts the window under Xvfb, loads the example scenario, runs it (seed 1)
# and saves a PNG of each of the eight pages into OUTDIR.
#   scripts/screenshots.sh OUTDIR            (program from ./build)
#   BUILD=build-x scripts/screenshots.sh OUTDIR
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: scripts/screenshots.sh OUTDIR" >&2
  exit 2
fi
build=${BUILD:-build}
window="$build/src/ui/torv"
if [ ! -x "$window" ]; then
  echo "No desktop program at $window: build it first (make build, or cmake --build $build --target torv)." >&2
  exit 1
fi
mkdir -p "$1"
out=$(cd "$1" && pwd)
xvfb-run -a -s "-screen 0 1280x1024x24" "$window" --screenshots "$out"
