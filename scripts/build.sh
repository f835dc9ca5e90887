#!/usr/bin/env bash
# Configures and builds the project into a build folder: scripts/build.sh DIR [cmake options...]
# TARGETS="a b" builds only those targets (and what they need); by default everything.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$here/build"}
shift || true
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
read -ra targets <<<"${TARGETS:-}"
cmake --build "$dir" --parallel "$(nproc)" ${targets[@]+--target "${targets[@]}"}
