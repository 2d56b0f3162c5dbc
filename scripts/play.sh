#!/usr/bin/env bash
# Sets everything up and starts the game. Arguments go to the game, e.g.
#   scripts/play.sh --data-dir /tmp/huebook-test
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh huebook
exec build/app/huebook "$@"
