#!/usr/bin/env bash
# Starts the window under Xvfb (with the openbox window manager, so windows
# have their title bars and are placed as on a desktop), loads the example
# scenario, runs it (seed 1) and saves into OUTDIR a PNG of each page, and
# pictures of the whole screen with the window, the Sensitivity dialog and
# the problems of a run of an empty scenario.
#   scripts/screenshots.sh OUTDIR                      (program from ./build)
#   scripts/screenshots.sh --size 1366x768 OUTDIR      (a laptop's screen)
#   scripts/screenshots.sh --size 1600x1000 --scale 2 OUTDIR
#   BUILD=build-x scripts/screenshots.sh OUTDIR
set -euo pipefail
usage() {
  echo "usage: scripts/screenshots.sh [--size WIDTHxHEIGHT] [--scale FACTOR] OUTDIR" >&2
  exit 2
}
size=1280x1024
scale=1
while [ $# -gt 1 ]; do
  case "$1" in
    --size) size=${2:-}; shift 2 ;;
    --scale) scale=${2:-}; shift 2 ;;
    *) usage ;;
  esac
done
[ $# -eq 1 ] || usage
[[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || { echo "--size takes WIDTHxHEIGHT, such as 1366x768" >&2; exit 2; }
[[ "$scale" =~ ^[0-9]+(\.[0-9]+)?$ ]] || { echo "--scale takes a number, such as 2" >&2; exit 2; }
build=${BUILD:-build}
window="$build/src/ui/torv"
if [ ! -x "$window" ]; then
  echo "No desktop program at $window: build it first (make build, or cmake --build $build --target torv)." >&2
  exit 1
fi
if ! command -v openbox >/dev/null; then
  echo "No openbox (scripts/setup.sh installs it): the screen pictures show windows without title bars." >&2
fi
mkdir -p "$1"
out=$(cd "$1" && pwd)
export TORV_WINDOW="$window" TORV_OUT="$out" QT_SCALE_FACTOR="$scale"
xvfb-run -a -s "-screen 0 ${size}x24" bash -c '
  wm=""
  if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
  fi
  status=0
  "$TORV_WINDOW" --screenshots "$TORV_OUT" || status=$?
  [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
  exit $status'
