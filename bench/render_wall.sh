#!/bin/bash
# Whole-process time of `vexa render FILE -o OUT.wav --length 60`: wall, user and system
# seconds per file (best of RUNS), then one serial render of all files (-j 1, one process
# per output) whose wall time minus CPU time is the time spent waiting.
#   bench/render_wall.sh [VEXA] [RUNS] [FILES...]
# Default: build/release/tools/vexa, 5 runs, the SNDH fixtures and the archive fixtures.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
vexa=${1:-$root/build/release/tools/vexa}
runs=${2:-5}
shift $(( $# < 2 ? $# : 2 ))
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
    files=("$root"/../shared/fixtures/sndh/*.sndh "$root"/../shared/fixtures/sndh-archive/*.sndh)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VEXA_HOME=$work
# One run: "wall user sys" in seconds, or nothing when the render fails.
measure() {
    /usr/bin/time -o "$work/time" -f "%e %U %S" "$@" >/dev/null 2>&1 || return 1
    cat "$work/time"
}
printf '%-64s %7s %7s %7s\n' file wall user sys
ok=()
for f in "${files[@]}"; do
    best=""
    for ((i = 0; i < runs; i++)); do
        r=$(measure "$vexa" render "$f" -o "$work/out.wav" --length 60) || { best=""; break; }
        if [ -z "$best" ] || awk -v a="${r%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then best=$r; fi
    done
    if [ -z "$best" ]; then
        printf '%-64s %s\n' "$(basename "$f")" "(does not render)"
        continue
    fi
    ok+=("$f")
    read -r w u s <<<"$best"
    printf '%-64s %7s %7s %7s\n' "$(basename "$f")" "$w" "$u" "$s"
done
[ ${#ok[@]} -eq 0 ] && exit 0
mkdir -p "$work/all"
r=$(measure "$vexa" render "${ok[@]}" -o "$work/all/" --length 60 -j 1)
read -r w u s <<<"$r"
awk -v n=${#ok[@]} -v w="$w" -v u="$u" -v s="$s" 'BEGIN {
    printf "serial render of %d files (-j 1): wall %.2f s, cpu %.2f s, waiting %.2f s (%.0f ms per file)\n",
           n, w, u + s, w - u - s, 1000 * (w - u - s) / n }'
