#!/usr/bin/env bash
# Starts the desktop program from the build folder. With no display it says
# so and runs the example scenario with the headless runner instead.
set -euo pipefail
build=${1:-build}
window="$build/src/ui/torv"

headless() {
  exec "$build/torv-run" "$build/Base_listeria.dat" --lot-file "$build/Base_listeria_lots.csv"
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (DISPLAY and WAYLAND_DISPLAY are empty): running the example scenario with the headless runner instead."
  headless
fi
if [ ! -x "$window" ]; then
  echo "The desktop program was not built ($window): running the example scenario with the headless runner instead."
  headless
fi
exec "$window"
