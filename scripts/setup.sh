#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are missing,
# then configures and builds. Safe to run again: it installs nothing twice and
# rebuilds only what changed.
#
#   scripts/setup.sh [--sanitize] [cmake build targets...]
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
cmake_flags=()
if [[ "${1:-}" == "--sanitize" ]]; then
  shift
  build_dir=build-sanitize
  cmake_flags+=(-DHUEBOOK_SANITIZE=ON)
fi

scripts/install-packages.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cmake_flags[@]}" >/dev/null
if (($#)); then
  cmake --build "$build_dir" -j "$jobs" --target "$@"
else
  cmake --build "$build_dir" -j "$jobs"
fi
