#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/), runs them and prints each figure with its goal
# and ok / MISSED: the fast loading and lookups against the literal algorithms and the plain
# decode, on a synthetic 2048 x 2048 picture and the largest shipped one; on the offscreen GL
# context, the play screen's idle and colouring frames (uploads and picture-sized blits per
# frame, the numbers mask's included) on a synthetic picture of 600 regions in 30 colours and
# the largest shipped picture, the GPU memory of the picture view and the peak resident memory
# while playing, the opening of a picture step by step against its limit, and the library's
# gallery scroll against an idle menu frame; the library search on a synthetic catalogue of
# 10,000 pictures (each keystroke against a quarter of a frame); the peak memory of loading
# hostile picture files (a gzip bomb of millions of regions, a picture declared 8192 rows tall)
# against a normal one, and of making a picture from a player's own image, hostile files
# included; the timelapse export of a shipped picture against the length of its video.
# Installs the Debian packages of
# scripts/packages.txt that are missing first, as setup.sh does. Extra arguments go to the
# benchmark binaries (e.g. --benchmark_filter=GetRegion). HUEBOOK_BENCH_JOBS sets the build's
# parallel jobs (default: the cores, at most 6, so other work on the machine keeps its share).
#
#   scripts/bench.sh [benchmark flags...]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh

cores=$(nproc 2>/dev/null || echo 2)
jobs=${HUEBOOK_BENCH_JOBS:-$((cores < 6 ? cores : 6))}
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DHUEBOOK_BENCH=ON -DHUEBOOK_TESTS=OFF >/dev/null
cmake --build build-bench -j "$jobs" --target huebook_model_bench huebook_play_bench huebook_menus_bench \
  huebook_hostile_files_bench huebook_import_bench huebook_search_bench huebook_timelapse_bench \
  huebook_server_bench
# Three repetitions; the ratios use the fastest of each, the least disturbed by other work.
# Every benchmark runs even when one misses a target; the status says whether any did.
status=0
build-bench/bench/huebook_model_bench --benchmark_repetitions=3 "$@" || status=1
build-bench/bench/huebook_hostile_files_bench || status=1
SDL_VIDEODRIVER=offscreen build-bench/bench/huebook_play_bench --benchmark_repetitions=3 "$@" || status=1
SDL_VIDEODRIVER=offscreen build-bench/bench/huebook_menus_bench --benchmark_repetitions=3 "$@" || status=1
build-bench/bench/huebook_search_bench --benchmark_repetitions=3 "$@" || status=1
build-bench/bench/huebook_import_bench || status=1
SDL_VIDEODRIVER=offscreen build-bench/bench/huebook_timelapse_bench || status=1
build-bench/bench/huebook_server_bench || status=1
exit "$status"
