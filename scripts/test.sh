#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: the unit, rendering and
# end-to-end tests through CTest, then every fuzz target once over its seed
# corpus (built with clang and the address and undefined sanitizers, memory bounded;
# scripts/fuzz.sh fuzzes them for minutes). With
# --sanitize, the CTest suite runs on a sanitizer build instead.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build
if [[ "${1:-}" == "--sanitize" ]]; then
  build_dir=build-sanitize
  scripts/setup.sh --sanitize
else
  scripts/setup.sh
fi
jobs=$(nproc 2>/dev/null || echo 2)

if command -v clang++ >/dev/null 2>&1; then
  echo "Fuzz targets over their seed corpora:"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHUEBOOK_FUZZ=ON -DHUEBOOK_TESTS=OFF >/dev/null
  targets=$(cd build-fuzz && cmake --build . --target help | sed -n 's/^\.\.\. \(huebook_.*_fuzz\)$/\1/p')
  if ! cmake --build build-fuzz -j "$jobs" --target $targets >build-fuzz/build.log 2>&1; then
    tail -n 40 build-fuzz/build.log
    exit 1
  fi
  for target in $targets; do
    name=${target#huebook_}
    name=${name%_fuzz}
    # A crash on a seed fails the run like a failing test.
    # Memory is bounded too, so a seed that makes the reader allocate without limit fails.
    if ! output=$(build-fuzz/fuzz/"$target" -runs=0 -rss_limit_mb=1024 -malloc_limit_mb=1024 \
      fuzz/corpus/"$name" 2>&1); then
      echo "$output" | tail -n 30
      echo "  $target: FAILED on its seed corpus"
      exit 1
    fi
    echo "  $target: $(echo "$output" | tail -n 1)"
  done
else
  echo "clang is not installed: the fuzz targets are not built"
fi

export SDL_VIDEODRIVER=offscreen
cd "$build_dir"
ctest --output-on-failure -j "$jobs"
