#!/usr/bin/env bash
# Stress session of the real application under the address sanitizer: many
# generated photos handed over in batches through second launches, broken
# files mixed in, after each batch a style toggled and the boost amount
# changed in the gallery's quick preview with real X input, quit by SIGTERM.
# Not part of CI.
#   scripts/stress.sh [photos=1000] [batch=50]
# Uses ${BUILD_DIR:-build-asan} (configured with -DVANTOREL_SANITIZE=address).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-asan}"
count="${1:-1000}"
batch="${2:-50}"
app="$build/src/VantorelApp"
[ -x "$app" ] || app="$(find "$build" -name VantorelApp -type f -perm -u+x | head -1)"
[ -x "$app" ] || { echo "stress: no VantorelApp in $build" >&2; exit 2; }

if [ -z "${VANTOREL_STRESS_INNER:-}" ]; then
  export VANTOREL_STRESS_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$@"
fi

work="$(mktemp -d /tmp/vantorel-stress.XXXXXX)"
# Generated photos are kept in ${VANTOREL_STRESS_PHOTOS} when given, for the next run.
photos="${VANTOREL_STRESS_PHOTOS:-$work/photos}"
mkdir -p "$photos" "$work/home" "$work/tmp" "$work/runtime" "$work/config" "$work/cache" "$work/data"
chmod 700 "$work/runtime"
export HOME="$work/home" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime"
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
export QT_QPA_PLATFORM=xcb VANTOREL_LOG_LEVEL=8
export VANTOREL_RESOURCES="$root/resources"
# No session bus: none may be started for us.
unset DBUS_SESSION_BUS_ADDRESS
export LSAN_OPTIONS="suppressions=$root/cmake/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1"

# Distinct photos: each a 900x600 window at its own place in one large field
# of smoothed colour noise, in turn JPEG, PNG and TIFF.
field="$work/field.v"
for b in 0 1 2; do vips gaussnoise "$work/n$b.v" 700 500 --mean 128 --sigma 50 --seed $b; done
vips bandjoin "$work/n0.v $work/n1.v $work/n2.v" "$work/nj.v"
vips cast "$work/nj.v" "$work/nc.v" uchar
vips resize "$work/nc.v" "$field" 4
rm -f "$work"/n?.v "$work/nj.v" "$work/nc.v"
make_photo() {
  local i="$1" dir="$2" field="$3" left top
  left=$(( (i * 37) % 1900 )); top=$(( (i * 53 / 7) % 1400 ))
  case $((i % 3)) in
    0) vips extract_area "$field" "$dir/photo-$i.jpg[Q=85]" $left $top 900 600 ;;
    1) vips extract_area "$field" "$dir/photo-$i.png" $left $top 900 600 ;;
    2) vips extract_area "$field" "$dir/photo-$i.tif" $left $top 900 600 ;;
  esac
}
export -f make_photo
start=$(date +%s)
seq 0 $((count - 1)) | while read -r i; do [ -e "$photos/photo-$i.jpg" ] || [ -e "$photos/photo-$i.png" ] || [ -e "$photos/photo-$i.tif" ] || echo "$i"; done |
  xargs -r -P 6 -I{} bash -c 'make_photo {} "$0" "$1"' "$photos" "$field"
echo "stress: $count photos made in $(( $(date +%s) - start )) s"

# Broken files: truncated JPEGs, text named .jpg, a tiny TIFF declaring huge
# dimensions, a folder, missing paths.
broken="$work/broken"
mkdir -p "$broken/a-folder.jpg"
for i in 1 2 3; do head -c $((2000 * i)) "$photos/photo-0.jpg" > "$broken/truncated-$i.jpg"; done
echo "not a photo" > "$broken/text.jpg"
python3 - "$broken/huge.tif" <<'PY'
import struct, sys
# 100000 x 100000 grey, one uncompressed strip, 64 bytes of data.
tags = [(256, 4, 100000), (257, 4, 100000), (258, 3, 8), (259, 3, 1), (262, 3, 1),
        (273, 4, 0), (277, 3, 1), (278, 4, 100000), (279, 4, 10**10 % 2**32)]
ifd = 8
data = ifd + 2 + 12 * len(tags) + 4
out = bytearray(b"II*\0" + struct.pack("<I", ifd) + struct.pack("<H", len(tags)))
for tag, kind, value in tags:
    value = data if tag == 273 else value
    out += struct.pack("<HHI", tag, kind, 1) + (struct.pack("<HH", value, 0) if kind == 3 else struct.pack("<I", value))
out += struct.pack("<I", 0) + bytes(64)
open(sys.argv[1], "wb").write(out)
PY
broken_list=("$broken/truncated-1.jpg" "$broken/truncated-2.jpg" "$broken/truncated-3.jpg" "$broken/text.jpg"
             "$broken/huge.tif" "$broken/a-folder.jpg" "$broken/missing-$$.jpg" "/nonexistent/$$/photo.png")

log="$work/app.log"
dbus_before="$(pgrep -c -x dbus-daemon || true)"
mapfile -t all < <(ls "$photos" | sort -t- -k2 -n | head -n "$count" | sed "s|^|$photos/|")
peak=0
boosts=0
styles=0
tool="$build/tests/e2e/e2e_image_tool"
[ -x "$tool" ] || { echo "stress: no e2e_image_tool in $build" >&2; exit 2; }
sample() {
  local r
  r="$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)"
  [ "${r:-0}" -gt "$peak" ] && peak="$r"
  echo "stress: rss ${r:-0} kB after $1 photos"
}
window() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1; }
# The quick preview: our other visible window, larger than a menu.
preview() {
  local w X Y WIDTH HEIGHT SCREEN WINDOW
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$w" = "$1" ] && continue
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" -gt 400 ] && { echo "$w"; return 0; }
  done
  return 1
}
click() { xdotool mousemove "$1" "$2" click 1; }
# Shots of the steps of the first batch that reaches the quick preview, into
# ${VANTOREL_STRESS_SHOTS} when given.
shots_batch=""
shot() {
  [ -n "${VANTOREL_STRESS_SHOTS:-}" ] || return 0
  [ -n "$shots_batch" ] || shots_batch="$1"
  [ "$shots_batch" = "$1" ] && "$tool" grab "$VANTOREL_STRESS_SHOTS/$2.png" >/dev/null 2>&1 || true
}
# x of the boost pill on the preview's pill row: the second light run from
# the right (the EXPORT pill is the first), read from a shot of the screen.
boost_pill_x() {
  local x0="$1" x1="$2" y="$3" x points=()
  "$tool" grab "$work/shot.png" >/dev/null 2>&1 || return 1
  for ((x = x1 - 1; x > x0; x -= 2)); do points+=("$x,$y"); done
  "$tool" pixels "$work/shot.png" "${points[@]}" | awk -v x1=$((x1 - 1)) '
    { x = x1 - 2 * (NR - 1); light = ($1 > 200 && $2 > 200 && $3 > 200)
      if (light && s == "") s = x
      if (!light && s != "") { if (s - x > 20) runs[++n] = int((s + x) / 2); s = "" } }
    END { print (n > 1 ? runs[2] : -1) }'
}
# The screen now, for the checks below.
grab() { "$tool" grab "$work/shot.png" >/dev/null 2>&1; }
# First and last x of the theme-green run in row $1 between $2 and $3.
green() { grab && "$tool" greenbar "$work/shot.png" "$1" "$2" "$3"; }
# Whether every point given is dark (the styles strip's backdrop).
dark() { grab && "$tool" pixels "$work/shot.png" "$@" | awk '$1 > 45 || $2 > 45 || $3 > 45 { bad = 1 } END { exit bad }'; }
# Polls a check for up to $1 half-seconds.
until_ok() { local n="$1"; shift; for _ in $(seq "$n"); do "$@" && return 0; sleep 0.5; done; return 1; }
# The quick preview is still up: clicks meant for it must not reach the gallery.
alive() { [ "$(preview "$main")" = "$p" ]; }
slider_open() { alive || return 1; local b; b=($(green "$pill" "$X" "$bx")); [ "${b[1]:-0}" -gt $(( ${b[0]:-0} + 100 )) ] && bar=("${b[@]}"); }
slider_closed() { local b; b=($(green "$pill" "$X" "$bx")); [ "${b[1]:-0}" -lt $(( ${b[0]:-0} + 20 )) ]; }
knob_at() { local b; b=($(green "$pill" "$X" "$bx")); [ $(( ${b[1]:-0} - $1 )) -le 12 ] && [ $(( $1 - ${b[1]:-0} )) -le 12 ]; }
strip_points() { local i; for i in 0 1 2 3; do echo "$((X + 11 + 44 + 4 + 44 * i)),$((Y + HEIGHT - 11 - 76))"; done; }
strip_open() { alive && dark $(strip_points); }
strip_closed() { ! alive || ! dark $(strip_points); }
# Real input on the gallery: select a thumbnail and open it in the quick
# preview; there move the boost slider to a new amount and choose a style in
# the strip, each step checked on the screen (the sanitized application
# answers slowly), then close it.
drive() {
  local main p="" pill bx x i bar=()
  main="$(window)"; [ -n "$main" ] || return 0
  eval "$(xdotool getwindowgeometry --shell "$main")"
  click $((X + 20 + 111 + 240 * ($1 % 4))) $((Y + 56 + 78))
  xdotool key space
  # It grows out of its cell; under the sanitizer that can take seconds.
  for i in $(seq 16); do
    sleep 0.5
    p="$(preview "$main")" && break
    # A key that came while the gallery was reloading is lost: once more.
    [ "$i" = 8 ] && click $((X + 20 + 111 + 240 * ($1 % 4))) $((Y + 56 + 78)) && xdotool key space
  done
  [ -n "$p" ] || { echo "stress: no quick preview after batch $1"; return 0; }
  # Its frame once it has stopped growing (two equal looks).
  local last="" now=""
  for _ in $(seq 20); do
    sleep 0.5
    now="$(xdotool getwindowgeometry --shell "$p" 2>/dev/null)"
    [ -n "$now" ] && [ "$now" = "$last" ] && break
    last="$now"
  done
  eval "$now"
  pill=$((Y + HEIGHT - 11 - 21))
  # The styles pill at the bottom left opens the strip; a choice closes it.
  click $((X + 11 + 22)) "$pill"
  if until_ok 20 strip_open; then
    shot "$1" styles-open
    click $((X + 11 + 44 + 8 + 18 + 44 * ($1 % 3))) $((Y + HEIGHT - 11 - 40))
    until_ok 20 strip_closed && alive && styles=$((styles + 1)) && shot "$1" style-chosen
  else
    echo "stress: the styles strip did not open after batch $1"
  fi
  alive || return 0
  grab
  bx="$(boost_pill_x "$X" $((X + WIDTH)) $((pill - 14)))"
  if [ "${bx:--1}" -gt "$X" ]; then
    click "$bx" "$pill"
    # The pill opens once the photo is enhanced, which waits its turn behind the batch.
    if until_ok 40 slider_open; then
      shot "$1" boost-open
      # A different amount each time, somewhere along the open slider.
      x=$(( bar[0] + (bar[1] - bar[0]) * (2 + $1 % 6) / 10 ))
      click "$x" "$pill"
      until_ok 10 knob_at "$x" && boosts=$((boosts + 1)) && shot "$1" boost-changed
      click "$bx" "$pill"
      until_ok 20 slider_closed || echo "stress: the boost slider stayed open after batch $1"
    else
      echo "stress: the boost slider did not open after batch $1 (pill at $bx,$pill)"
    fi
  fi
  alive || return 0
  xdotool key Right key Left
  sleep 0.3
  xdotool key space
}

start=$(date +%s)
"$app" "${all[@]:0:$batch}" 2>"$log" &
pid=$!
for _ in $(seq 600); do grep -q "later launches hand their files" "$log" && break; sleep 0.1; done
grep -q "later launches hand their files" "$log" || { echo "stress: the first launch did not listen" >&2; tail -20 "$log"; exit 1; }
sample "$batch"
handed=$batch
n=0
while [ "$handed" -lt "$count" ]; do
  files=("${all[@]:$handed:$batch}")
  files+=("${broken_list[$((n % ${#broken_list[@]}))]}")
  timeout 60 "$app" "${files[@]}" 2>>"$work/second.log" || echo "stress: a second launch failed ($?)"
  handed=$((handed + ${#files[@]} - 1))
  n=$((n + 1))
  drive "$n" || true
  sample "$handed"
  kill -0 "$pid" 2>/dev/null || { echo "stress: the application died" >&2; break; }
done
# Let the work settle, then a few more rounds on enhanced photos, then quit.
sleep "${VANTOREL_STRESS_SETTLE:-20}"
for k in 1 2 3; do drive $((n + k)) || true; done
sample "$handed"
elapsed=$(( $(date +%s) - start ))
t0=$(date +%s.%N)
kill -TERM "$pid" 2>/dev/null || true
quit=timeout
for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || { quit="$(echo "$(date +%s.%N) - $t0" | bc)"; break; }; sleep 0.05; done
kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
wait "$pid" 2>/dev/null && status=0 || status=$?

failed=0
reports="$(cat "$log" "$work/second.log" | grep -cE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" || true)"
if grep -nE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: " "$log" "$work/second.log"; then
  echo "stress: sanitizer report (see $log)"; failed=1
fi
# The instance lock file stays by design (unlinking it would let two launches
# lock different files); pulse/ is the sound library's own runtime folder.
left="$(find "$work/tmp" "$work/runtime" "$work/cache" -mindepth 1 -maxdepth 1 \
          ! -name '*.instance.lock' ! -path "$work/runtime/pulse" 2>/dev/null; ls -d /tmp/*"$pid"* 2>/dev/null || true)"
[ -z "$left" ] || { echo "stress: left behind:"; echo "$left"; failed=1; }
left_count=0; [ -z "$left" ] || left_count="$(echo "$left" | wc -l)"
dbus_after="$(pgrep -c -x dbus-daemon || true)"
# Other sessions' buses may come and go; only a new one is ours.
[ "${dbus_after:-0}" -le "${dbus_before:-0}" ] || { echo "stress: dbus-daemon count $dbus_before -> $dbus_after"; failed=1; }
[ "$quit" != timeout ] || { echo "stress: no exit within 15 s of SIGTERM"; failed=1; }
echo "stress: photos=$handed batches=$((n + 1)) broken=$n style_toggles=$styles boost_changes=$boosts session=${elapsed}s peak_rss=${peak}kB quit=${quit}s exit=$status reports=$reports left=$left_count"
echo "stress: log in $log"
exit $failed
