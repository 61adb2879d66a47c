#!/bin/bash
# Whole-process time of `vexa render FILE -o OUT.wav --length 60`: wall seconds per file (best
# and median of RUNS) with the best run's user and system seconds, then one serial render of
# all files (-j 1, one process per output) whose wall time minus CPU time is the time spent
# waiting.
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
# One run: "wall user sys" in seconds, or nothing when the render fails. The wall time is
# read from the clock in nanoseconds (a short render takes ~20 ms, which /usr/bin/time's
# hundredths could not tell apart); user and system time come from bash, to the millisecond.
measure() {
    local start end times
    TIMEFORMAT='%3U %3S'
    start=$(date +%s%N)
    { time "$@" >/dev/null 2>&1; } 2>"$work/time" || return 1
    end=$(date +%s%N)
    read -r times <"$work/time"
    awk -v ns=$((end - start)) -v t="$times" 'BEGIN { printf "%.4f %s\n", ns / 1e9, t }'
}
printf '%-64s %8s %8s %7s %7s\n' file wall median user sys
ok=()
for f in "${files[@]}"; do
    best="" walls=()
    for ((i = 0; i < runs; i++)); do
        r=$(measure "$vexa" render "$f" -o "$work/out.wav" --length 60) || { best=""; break; }
        walls+=("${r%% *}")
        if [ -z "$best" ] || awk -v a="${r%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then best=$r; fi
    done
    if [ -z "$best" ]; then
        printf '%-64s %s\n' "$(basename "$f")" "(does not render)"
        continue
    fi
    ok+=("$f")
    median=$(printf '%s\n' "${walls[@]}" | sort -g | awk '{ w[NR] = $1 } END { print w[int((NR + 1) / 2)] }')
    read -r w u s <<<"$best"
    printf '%-64s %8s %8s %7s %7s\n' "$(basename "$f")" "$w" "$median" "$u" "$s"
done
[ ${#ok[@]} -eq 0 ] && exit 0
mkdir -p "$work/all"
r=$(measure "$vexa" render "${ok[@]}" -o "$work/all/" --length 60 -j 1)
read -r w u s <<<"$r"
awk -v n=${#ok[@]} -v w="$w" -v u="$u" -v s="$s" 'BEGIN {
    printf "serial render of %d files (-j 1): wall %.3f s, cpu %.3f s, waiting %.3f s (%.1f ms per file)\n",
           n, w, u + s, w - u - s, 1000 * (w - u - s) / n }'
