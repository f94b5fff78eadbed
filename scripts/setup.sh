#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Each is named, never left to another's recommendations: a fresh machine
# installs with --no-install-recommends. `setup.sh --list` prints the names.
set -euo pipefail
packages=(cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev
          libnlopt-dev libnlopt-cxx-dev
          libboost-dev  # Boost.Math: quantiles of the uncertain inputs' distributions
          librandom123-dev  # Philox, the counter-based generator of the keyed draws
          libssl-dev  # libcrypto's SHA-256, naming the scenarios of a sharded analysis
          libcairo2-dev  # the PDF report
          qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-svg-dev libgl1-mesa-dev xvfb xauth
          fonts-dejavu-core fonts-dejavu-extra
          slurm-wlm munge  # the Slurm tests' one-node cluster
          clang libclang-rt-dev  # the fuzz target: clang and its libFuzzer runtime
          clang-format  # the formatting of .clang-format
          openbox)  # the window manager of scripts/screenshots.sh, for title bars and placement
if [ "${1:-}" = --list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
