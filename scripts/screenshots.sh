#!/usr/bin/env bash
# Takes the screenshots a person looks at before a visible change lands: the
# real window under xvfb-run, driven by automation scripts, one fresh data
# folder per shot. Builds first (scripts/setup.sh); the PNGs go to the folder
# given (default build/screenshots).
#
#   scripts/screenshots.sh [folder]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/screenshots}")
mkdir -p "$out"
scripts/setup.sh huebook >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME SCRIPT-LINES -- APP-FLAGS...: runs the game with the flags and a
# script that waits, runs the lines, saves NAME.png and quits.
shot() {
  local name=$1 lines=$2
  shift 3
  printf 'wait-frames 20\n%b\nwait-frames 40\nscreenshot %s/%s.png\nquit\n' \
    "$lines" "$out" "$name" >"$work/$name.script"
  xvfb-run -a -s "-screen 0 1080x1920x24" build/app/huebook --data-dir "$work/$name-data" \
    --script "$work/$name.script" "$@" >"$work/$name.log" 2>&1 ||
    { echo "$name failed:"; cat "$work/$name.log"; exit 1; }
  echo "$out/$name.png"
}

# The picture view: a shipped picture uncoloured at the fitted zoom with its
# numbers and the selected colour highlighted, zoomed in on a region, half
# coloured, complete, and the complete one pinched in close to see its edges.
picture=(--scene picture --picture geranium_ganson --color 3)
shot picture-fitted "" -- "${picture[@]}"
shot picture-zoomed "key up" -- "${picture[@]}"
shot picture-half "" -- "${picture[@]}" --autocolor 59
shot picture-complete "" -- "${picture[@]}" --autocolor 0
shot picture-complete-close "pinch 540 1100 4 20" -- "${picture[@]}" --autocolor 0
