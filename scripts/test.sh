#!/usr/bin/env bash
# Sets everything up and runs the whole test suite. With --sanitize, the same
# suite runs on an address and undefined-behaviour sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build
if [[ "${1:-}" == "--sanitize" ]]; then
  build_dir=build-sanitize
  scripts/setup.sh --sanitize
else
  scripts/setup.sh
fi
export SDL_VIDEODRIVER=offscreen
cd "$build_dir"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"
