#!/usr/bin/env bash
# Kills the game while it saves, many times over, restarts it after every kill
# and checks that nothing it had saved was lost.
#
#   scripts/crash-saves.sh [ROUNDS] [BUILD_DIR]      (default: 60 rounds, build/)
#
# Every round starts the picture scene on one data folder, colours a few more
# regions than the round before (--autocolor) and quits, so each run writes the
# preferences and the save files. The run is killed (SIGKILL) in one of three
# ways, in turn: at a random moment of its life, at a random rename (the last
# step of every file write, through strace's fault injection), or at a random
# write while the temporary files are filled. Then the game starts again on the
# same folder, and the script checks:
#   - every save file and the preferences still parse, and nothing was set aside
#     as corrupt;
#   - the device id is the one of the first run;
#   - the picture has at least the coloured regions it had on disk before the
#     round (what was saved is never lost), and the restart loads them.
# It prints its figures at the end and exits 1 on the first loss.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-60}
build=${2:-build}
game=$build/app/huebook
picture=beach_trip_ganson

for tool in strace python3; do
  if ! command -v "$tool" >/dev/null; then
    scripts/install-packages.sh
    break
  fi
done
if [[ ! -x $game ]]; then
  echo "No game at $game: build it first (cmake --build $build --target huebook)" >&2
  exit 2
fi

data=$(mktemp -d /tmp/huebook-crash-saves-XXXXXX)
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}

run() {
  "$game" --data-dir "$data" --scene picture --picture "$picture" "$@" >/dev/null 2>&1
}

# The coloured regions of the picture in its save file; "broken" when a file does not parse.
coloured() {
  python3 - "$data" "$picture" <<'EOF'
import json, pathlib, sys
data, picture = pathlib.Path(sys.argv[1]), sys.argv[2]
try:
    for file in [data / "preferences.json", *sorted((data / "SaveFiles").glob("*.json"))]:
        if file.exists():
            json.loads(file.read_text())
    path = data / "SaveFiles" / "game_manager.json"
    count = 0
    if path.exists():
        for level in json.loads(path.read_text()).get("levels", []):
            if level.get("key") == picture:
                count = len(level["data"]["colored_regions"])
    print(count)
except Exception as error:
    print("broken", error)
EOF
}

fail() {
  echo "LOST in round $round (kill: $mode): $*" >&2
  echo "data folder kept at $data" >&2
  trap - EXIT
  exit 1
}

# A first clean run: the device id, and how many regions the picture has.
run --quit-after-frames 5
device=$(cat "$data/device_id")
regions=$(sed -n 's/.*\[PictureScene\] \([0-9]*\) regions in.*/\1/p' "$data/logs/huebook.log" | tail -n 1)
step=$(((regions + rounds - 1) / rounds))
((step > 0)) || step=1

# How many renames and writes a whole run makes: the range the injected kills aim in.
probe() {
  strace -f -qq -e trace="$1" -o "$data/probe.txt" "$game" --data-dir "$data" --scene picture \
    --picture "$picture" --autocolor "$regions" --quit-after-frames 20 >/dev/null 2>&1 || true
  grep -c -E "$2" "$data/probe.txt" || true
}
renames=$(probe rename,renameat,renameat2 'rename')
writes=$(probe write 'write\(')
rm -f "$data/probe.txt"
((renames > 0)) || renames=2
((writes > 0)) || writes=50

declare -A kills=(["a random moment"]=0 ["a rename"]=0 ["a write"]=0)
mode="no kill yet"
round=0
mid_save=0
checked=0
start=$(date +%s)
for ((round = 1; round <= rounds; ++round)); do
  before=$(coloured)
  [[ $before == broken* ]] && fail "a file did not parse before the round: $before"
  left=$((regions - round * step))
  ((left >= 0)) || left=0
  case $((round % 3)) in
    0)
      mode="a random moment"
      "$game" --data-dir "$data" --scene picture --picture "$picture" --autocolor "$left" \
        --quit-after-frames 20 >/dev/null 2>&1 &
      pid=$!
      sleep "$((RANDOM % 2)).$((RANDOM % 10))$((RANDOM % 10))"
      kill -KILL "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      ;;
    1)
      mode="a rename"
      at=$((RANDOM % (renames + 1) + 1))
      (strace -f -qq -o /dev/null -e inject=rename,renameat,renameat2:signal=KILL:when="$at" \
        "$game" --data-dir "$data" --scene picture --picture "$picture" --autocolor "$left" \
        --quit-after-frames 20 >/dev/null 2>&1 || true) 2>/dev/null
      ;;
    2)
      mode="a write"
      at=$((RANDOM % writes + 1))
      (strace -f -qq -o /dev/null -e inject=write:signal=KILL:when="$at" \
        "$game" --data-dir "$data" --scene picture --picture "$picture" --autocolor "$left" \
        --quit-after-frames 20 >/dev/null 2>&1 || true) 2>/dev/null
      ;;
  esac
  kills[$mode]=$((${kills[$mode]:-0} + 1))
  # A temporary file left behind: the kill came in the middle of a save.
  if compgen -G "$data/*.tmp" >/dev/null || compgen -G "$data/SaveFiles/*.tmp" >/dev/null; then
    mid_save=$((mid_save + 1))
  fi

  after=$(coloured)
  [[ $after == broken* ]] && fail "a file does not parse: $after"
  ((after >= before)) || fail "$before coloured regions were saved, $after are left"
  if compgen -G "$data/*corrupt*" >/dev/null || compgen -G "$data/SaveFiles/*corrupt*" >/dev/null; then
    fail "a file was set aside as corrupt: $(ls "$data" "$data/SaveFiles" | grep corrupt)"
  fi
  [[ $(cat "$data/device_id" 2>/dev/null) == "$device" ]] || fail "the device id changed"

  # The restart reads everything back and loses nothing.
  : >"$data/logs/huebook.log"
  run --quit-after-frames 5 || fail "the restart failed"
  if grep -q -E "corrupt|unreadable|Could not read|not a whole number|Dropped|Skipped" \
    "$data/logs/huebook.log"; then
    fail "the restart complained: $(grep -E "corrupt|unreadable|Could not read|Dropped|Skipped" \
      "$data/logs/huebook.log" | head -n 3)"
  fi
  restarted=$(coloured)
  ((restarted >= after)) || fail "the restart lost regions: $after before, $restarted after"
  checked=$((checked + 1))
done

echo "crash-saves: $checked rounds in $(($(date +%s) - start)) s on \"$picture\" ($regions regions)"
echo "  kills: ${kills["a random moment"]} at a random moment, ${kills["a rename"]} at a rename" \
  "(of $renames a run), ${kills["a write"]} at a write (of $writes a run);" \
  "$mid_save left a save half done"
echo "  coloured regions saved at the end: $(coloured); lost: 0; corrupt files: 0; device id kept"
