#!/usr/bin/env bash
# Builds every fuzz target (clang, address and undefined sanitizers, build-fuzz/) and runs each
# for SECONDS (default 180) from a copy of its seed corpus, so what the fuzzer grows stays out
# of the tree. Memory is bounded: a target whose resident memory passes the limit, or a single
# allocation past it, fails like a crash, so a runaway allocation is a finding. Prints each
# target's last libFuzzer line (its coverage, cov: and ft:) and fails on any finding; the
# crashing input lands in build-fuzz/findings/.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]      e.g. scripts/fuzz.sh 60 level_file
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-180}
shift || true
# Resident memory ceiling of one fuzzing process, in MB: the sanitizers' own share and the
# largest picture the reader accepts fit well below it.
rss_limit_mb=${HUEBOOK_FUZZ_RSS_LIMIT_MB:-1024}

jobs=$(nproc 2>/dev/null || echo 2)
jobs=$((jobs < 4 ? jobs : 4))
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHUEBOOK_FUZZ=ON -DHUEBOOK_TESTS=OFF >/dev/null
targets=$(cd build-fuzz && cmake --build . --target help | sed -n 's/^\.\.\. \(huebook_.*_fuzz\)$/\1/p')
if [[ $# -gt 0 ]]; then
  targets=$(for name in "$@"; do echo "huebook_${name}_fuzz"; done)
fi
cmake --build build-fuzz -j "$jobs" --target $targets >build-fuzz/build.log 2>&1 || {
  tail -n 40 build-fuzz/build.log
  exit 1
}
mkdir -p build-fuzz/findings
status=0
for target in $targets; do
  name=${target#huebook_}
  name=${name%_fuzz}
  work=$(mktemp -d)
  cp -r fuzz/corpus/"$name"/. "$work"/
  log=build-fuzz/findings/"$name".log
  if build-fuzz/fuzz/"$target" -max_total_time="$seconds" -rss_limit_mb="$rss_limit_mb" \
    -malloc_limit_mb="$rss_limit_mb" -artifact_prefix=build-fuzz/findings/"$name"- \
    -print_final_stats=0 "$work" >"$log" 2>&1; then
    echo "  $target: $(grep -E '^#[0-9]+' "$log" | tail -n 1)"
  else
    tail -n 30 "$log"
    echo "  $target: FINDING (see $log)"
    status=1
  fi
  rm -rf "$work"
done
exit "$status"
