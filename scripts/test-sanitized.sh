#!/usr/bin/env bash
# Builds and runs the whole suite, the end-to-end runs of the real application
# included, under the address/undefined/leak sanitizers and again under the
# thread sanitizer. Not part of CI's time budget. ${JOBS} caps build and test
# jobs.
#   scripts/test-sanitized.sh [address|thread]...
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(address thread)
status=0
for kind in "${kinds[@]}"; do
  build="$root/build-$kind"
  echo "sanitized: $kind build in $build"
  BUILD_DIR="$build" "$root/scripts/build.sh" -DVANTOREL_SANITIZE="$kind" -DVANTOREL_BUILD_BENCH=OFF
  # Each test carries its sanitizer's options (cmake/Vantorel.cmake).
  ctest --test-dir "$build" --output-on-failure --parallel "${JOBS:-$(nproc)}" || status=1
done
exit $status
