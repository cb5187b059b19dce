#!/usr/bin/env bash
# Configures and builds the tree into ${BUILD_DIR:-build}. Extra arguments go to CMake.
# ${JOBS} caps the parallel jobs (default: every core).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build" --parallel "${JOBS:-$(nproc)}"
