#!/bin/sh
# Quality of the one-click enhancement on public photos given known faults.
#
#   bench/quality/run.sh [BUILD_DIR] [WORK_DIR]
#
# Installs the wallpaper packages the photos come from, makes every fault in
# linear light, runs the first-start road (and again with automatic colour
# temperature on), the untouched photo and ImageMagick's -normalize, and
# prints mean CIEDE2000 to the undamaged photo per fault, for all photos and
# for the held-out third (every third photo by name, never looked at while
# tuning). Writes WORK_DIR/sheet-*.png: original | damaged | ours.
set -eu
export QT_LOGGING_RULES="qt.gui.imageio=false"
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
work=${2:-${TMPDIR:-/tmp}/vantorel-quality}
side=${QUALITY_SIDE:-1600}
bench=$build/bench/quality/vantorel_quality_bench
[ -x "$bench" ] || { echo "build vantorel_quality_bench first ($bench)" >&2; exit 1; }

packages="mate-backgrounds ukui-wallpapers lomiri-wallpapers lomiri-wallpapers-20.04 lomiri-wallpapers-16.04 plasma-workspace-wallpapers"
missing=""
for p in $packages; do dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"; done
if [ -n "$missing" ]; then
    apt-get install -y -q $missing >/dev/null
fi

mkdir -p "$work/set" "$work/out"
# Photographs only (the packages also hold drawings and gradients).
photos="
/usr/share/backgrounds/Bridge_by_Sander_Klootwijk.jpg
/usr/share/backgrounds/Dragonfly_by_Bolly.jpg
/usr/share/backgrounds/Kleiber_by_Lukas_Baubkus.jpg
/usr/share/backgrounds/Picture_0B_by_freespace.jpg
/usr/share/backgrounds/Picture_1A_by_freespace.jpg
/usr/share/backgrounds/Wine_by_Jakkub_Mede.jpg
/usr/share/backgrounds/aitzgorri_by_Aitzol_Berasategi.jpg
/usr/share/backgrounds/analogpattern_by_Peter_Nerlich.jpg
/usr/share/backgrounds/free_by_Peter_Nerlich.jpg
/usr/share/backgrounds/friends_by_Aitzol_Berasategi.jpg
/usr/share/backgrounds/greentock_by_Peter_Nerlich.jpg
/usr/share/backgrounds/life_by_Aitzol_Berasategi.jpg
/usr/share/backgrounds/picosdeeuropa_by_Aitzol_Berasategi.jpg
/usr/share/backgrounds/seeding_by_Clements_Engelhardt.jpg
/usr/share/backgrounds/sunset_by_Aitzol_Berasategi.jpg
/usr/share/backgrounds/mate/nature/Aqua.jpg
/usr/share/backgrounds/mate/nature/Blinds.jpg
/usr/share/backgrounds/mate/nature/Dune.jpg
/usr/share/backgrounds/mate/nature/FreshFlower.jpg
/usr/share/backgrounds/mate/nature/Garden.jpg
/usr/share/backgrounds/mate/nature/GreenMeadow.jpg
/usr/share/backgrounds/mate/nature/LadyBird.jpg
/usr/share/backgrounds/mate/nature/RainDrops.jpg
/usr/share/backgrounds/mate/nature/Storm.jpg
/usr/share/backgrounds/mate/nature/TwoWings.jpg
/usr/share/backgrounds/mate/nature/Wood.jpg
/usr/share/backgrounds/mate/nature/YellowFlower.jpg
/usr/share/wallpapers/BytheWater/contents/images/2560x1600.jpg
/usr/share/wallpapers/ColdRipple/contents/images/2560x1600.jpg
/usr/share/wallpapers/ColorfulCups/contents/images/2560x1600.jpg
/usr/share/wallpapers/DarkestHour/contents/images/2560x1600.jpg
/usr/share/wallpapers/EveningGlow/contents/images/2560x1600.jpg
/usr/share/wallpapers/FallenLeaf/contents/images/2560x1600.jpg
/usr/share/wallpapers/Kite/contents/images/2560x1600.jpg
/usr/share/wallpapers/OneStandsOut/contents/images/2560x1600.jpg
/usr/share/wallpapers/Path/contents/images/2560x1600.jpg
/usr/share/wallpapers/Volna/contents/images/5120x2880.jpg
/usr/share/wallpapers/summer_1am/contents/images/2560x1600.jpg
"
faults="untouched under over warm cool flat"

names=""
for photo in $photos; do
    [ -f "$photo" ] || { echo "missing $photo" >&2; continue; }
    name=$(echo "$photo" | sed 's#/contents/images/.*##; s#.*/##; s#\.[^.]*$##; s#_by_.*##')
    names="$names $name"
    [ -f "$work/set/$name-flat.png" ] || "$bench" degrade "$photo" "$work/set" "$name" "$side"
done

: >"$work/enhance.txt"
: >"$work/normalize.txt"
for name in $names; do
    for f in $faults; do
        printf '%s\t%s\n' "$work/set/$name-$f.png" "$work/out/$name-$f-ours.png" >>"$work/enhance.txt"
    done
done
sed 's#-ours\.png$#-ourswb.png#' "$work/enhance.txt" >"$work/enhance-wb.txt"
# Four processes at a time, each rendering its share one photo after another.
jobs=${QUALITY_JOBS:-6}
shared() { # TASK LIST OPTIONS...
    task=$1 list=$2; shift 2
    split -n "l/$jobs" -d "$list" "$list.part"
    for part in "$list".part*; do "$bench" "$task" "$part" "$@" >"$part.out" & done
    wait
    cat "$list".part*.out
    rm -f "$list".part*
}
# QUALITY_REUSE=1 scores the renders already in WORK_DIR (a reference run kept aside).
if [ -z "${QUALITY_REUSE:-}" ]; then
    shared enhance "$work/enhance.txt" >"$work/choice.txt"
    shared enhance "$work/enhance-wb.txt" --auto-colour >/dev/null
fi
for name in $names; do
    for f in $faults; do
        out="$work/out/$name-$f-normalize.png"
        [ -f "$out" ] || convert "$work/set/$name-$f.png" -normalize "$out"
    done
done

: >"$work/score.txt"
for name in $names; do
    for f in $faults; do
        for method in nothing normalize ours ourswb; do
            if [ "$method" = nothing ]; then test="$work/set/$name-$f.png"; else test="$work/out/$name-$f-$method.png"; fi
            printf '%s\t%s\n' "$work/set/$name-original.png" "$test" >>"$work/score.txt"
        done
    done
done
shared score "$work/score.txt" >"$work/scores.tsv"

python3 - "$work" $names <<'EOF'
import collections, sys
work, names = sys.argv[1], sys.argv[2:]
held = set(names[2::3])
faults = ["untouched", "under", "over", "warm", "cool", "flat"]
methods = ["nothing", "normalize", "ours", "ourswb"]
scores = {}
for line in open(f"{work}/scores.tsv"):
    path, value = line.rstrip("\n").split("\t")
    base = path.rsplit("/", 1)[1][:-4]
    for f in faults:
        for m in methods:
            if m == "nothing" and base.endswith("-" + f):
                scores[(base[: -len(f) - 1], f, m)] = float(value)
            elif base.endswith(f"-{f}-{m}"):
                scores[(base[: -len(f) - len(m) - 2], f, m)] = float(value)
def table(title, subset):
    print(f"\n{title} ({len(subset)} photos), mean CIEDE2000 to the undamaged photo")
    print(f"{'fault':10}" + "".join(f"{m:>11}" for m in ["nothing", "-normalize", "ours", "ours+wb"]))
    for f in faults + ["all"]:
        row = []
        for m in methods:
            fs = faults if f == "all" else [f]
            vals = [scores[(n, g, m)] for n in subset for g in fs if (n, g, m) in scores]
            row.append(sum(vals) / len(vals) if vals else float("nan"))
        print(f"{f:10}" + "".join(f"{v:11.2f}" for v in row))
table("All photos", names)
table("Held-out photos", [n for n in names if n in held])
table("Tuning photos", [n for n in names if n not in held])
print("\nHeld out:", " ".join(sorted(held)))
EOF
faces=$(grep -c "	faces$" "$work/choice.txt" || true)
echo "faces preset chosen for $faces of $(wc -l <"$work/choice.txt") renders (first start has face enhancement off)"

# Contact sheets, per fault and ten photos a sheet: original | damaged | ours | ours with colour temperature.
mkdir -p "$work/thumbs"
thumb() { # IMAGE -> small copy
    small="$work/thumbs/$(basename "$1")"
    [ "$small" -nt "$1" ] || vipsthumbnail "$1" -s 300 -o "$small"
    echo "$small"
}
for f in $faults; do
    sheet=0 count=0
    set --
    for name in $names; do
        set -- "$@" "$(thumb "$work/set/$name-original.png")" "$(thumb "$work/set/$name-$f.png")" \
            "$(thumb "$work/out/$name-$f-ours.png")" "$(thumb "$work/out/$name-$f-ourswb.png")"
        count=$((count + 1))
        if [ $((count % 10)) -eq 0 ] || [ "$count" -eq "$(echo $names | wc -w)" ]; then
            montage "$@" -geometry 300x190+2+2 -tile 4x "$work/sheet-$f-$sheet.png"
            sheet=$((sheet + 1))
            set --
        fi
    done
done
echo "contact sheets: $work/sheet-<fault>-<n>.png"
