#!/usr/bin/env bash
# Starts what the build made: for now the engine's demonstration run.
set -euo pipefail
build=${1:-build}
"$build/torv-demo"
