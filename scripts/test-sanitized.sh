#!/usr/bin/env bash
# Builds and runs the whole suite under the address/undefined/leak sanitizers
# and again under the thread sanitizer (the end-to-end runs of the real
# application only under the first: their waits for the screen are bounded
# for an uninstrumented engine, which the thread build slows many times over).
# Not part of CI's time budget. ${JOBS} caps build and test jobs.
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
  exclude=()
  if [ "$kind" = thread ]; then exclude=(-E '^e2e\.'); fi
  LSAN_OPTIONS="suppressions=$root/cmake/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  TSAN_OPTIONS="suppressions=$root/cmake/tsan.supp:halt_on_error=1:second_deadlock_stack=1" \
    ctest --test-dir "$build" --output-on-failure --parallel "${JOBS:-$(nproc)}" "${exclude[@]}" || status=1
done
exit $status
