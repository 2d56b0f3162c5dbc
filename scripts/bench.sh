#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/), runs them and prints their ratios: the fast
# loading and lookups against the literal algorithms on a synthetic 2048 x 2048 picture, and the
# play screen's idle and colouring frames against an empty frame and the library's gallery scroll
# against an idle menu frame on the offscreen GL context. Installs the
# Debian packages of scripts/packages.txt that are missing first, as setup.sh does. Extra
# arguments go to the benchmark binary (e.g. --benchmark_filter=GetRegion).
#
#   scripts/bench.sh [benchmark flags...]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DHUEBOOK_BENCH=ON -DHUEBOOK_TESTS=OFF >/dev/null
cmake --build build-bench -j "$jobs" --target huebook_model_bench huebook_play_bench huebook_menus_bench
# Three repetitions; the ratios use the fastest of each, the least disturbed by other work.
# Every benchmark runs even when one misses a target; the status says whether any did.
status=0
build-bench/bench/huebook_model_bench --benchmark_repetitions=3 "$@" || status=1
SDL_VIDEODRIVER=offscreen build-bench/bench/huebook_play_bench --benchmark_repetitions=3 "$@" || status=1
SDL_VIDEODRIVER=offscreen build-bench/bench/huebook_menus_bench --benchmark_repetitions=3 "$@" || status=1
exit "$status"
