#!/usr/bin/env bash
# Builds a benchmark's target, then waits for the build's writes to reach the disk: left to
# the kernel, they are written back during the run, and every fsync the game makes (its store,
# its settings) waits behind them, which shows as dropped frames that are not the game's.
#   bench/build.sh TARGET
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default --target "$1" >/dev/null
sync
