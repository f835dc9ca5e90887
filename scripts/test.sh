#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh" "$here/build"
cd "$here/build"
# Twice as many tests as processors at once: the longest tests mostly wait on the simulated
# board's serial line and its time-outs rather than compute.
ctest --output-on-failure --parallel "$((2 * $(nproc)))"
