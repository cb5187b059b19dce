#!/usr/bin/env bash
# Builds the fuzz targets with clang and the address/undefined sanitizers and
# runs each for a number of executions (default 1,000,000), seeded from our own
# writers and the shipped resources. Not part of CI.
#   scripts/fuzz.sh [RUNS] [TARGET...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-fuzz}"
runs="${1:-1000000}"
shift || true
"$root/scripts/setup.sh"
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is needed (apt-get install clang libclang-rt-dev)" >&2
  exit 2
fi
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DVANTOREL_SANITIZE=address -DVANTOREL_FUZZ=ON \
  -DVANTOREL_BUILD_TESTS=OFF -DVANTOREL_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(property_list entity_archive entity_store event_log style_package lookup_table filter_result)
fi
cmake --build "$build" --parallel "$(nproc)" --target fuzz_seeds $(printf 'fuzz_%s ' "${targets[@]}")

corpus="$build/corpus"
mkdir -p "$corpus"
"$build/fuzz/fuzz_seeds" "$corpus"
mkdir -p "$corpus"/{property_list,style_package,lookup_table,filter_result}
find "$root/resources" \( -name '*.plist' -o -name '*.vntrl' \) -exec cp {} "$corpus/property_list/" \;
cp "$root"/resources/Styles/*.vstyle "$corpus/style_package/" 2>/dev/null || true
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for style in "$root"/resources/Styles/*.vstyle; do
  python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$style" "$scratch" || true
done
find "$scratch" \( -name '*.cube' -o -name '*.dcp' \) -exec cp {} "$corpus/lookup_table/" \;
find "$scratch" -name 'preset.vstyle' -exec sh -c 'cp "$1" "'"$corpus"'/property_list/$(basename "$(dirname "$(dirname "$1")")").plist"' _ {} \;
vips black "$corpus/filter_result/black8.tif" 16 12 --bands 3
vips black "$scratch/b.v" 16 12 --bands 3 && vips cast "$scratch/b.v" "$corpus/filter_result/black16.tif[compression=lzw]" ushort

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen
for target in "${targets[@]}"; do
  mkdir -p "$corpus/$target"
  echo "fuzz: $target, $runs runs"
  start=$(date +%s)
  # A target that crashes or times out never runs its own clean-up: remove the
  # scratch folder of the target this run started (its folder carries its
  # process id; other runs' folders are left alone).
  "$build/fuzz/fuzz_$target" -runs="$runs" -max_len=65536 -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$build/crash-$target-" "$corpus/$target" 2>"$build/fuzz-$target.log" &
  pid=$!
  trap 'rm -rf "$scratch" /dev/shm/vantorel-fuzz-"$pid"-* /tmp/vantorel-fuzz-"$pid"-*; true' EXIT
  wait "$pid" || {
      echo "fuzz: $target found a fault; see $build/fuzz-$target.log" >&2
      tail -40 "$build/fuzz-$target.log" >&2
      exit 1
    }
  echo "fuzz: $target done in $(( $(date +%s) - start )) s: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$build/fuzz-$target.log" | tail -1)"
done
