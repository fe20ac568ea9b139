#!/bin/sh
# Whole processes on the address lists of bench_files, each beside an outside tool doing the same
# work on the same file, in the same minute:
#   load     `bench_files --first-load` (start, read, decode, build the table, exit)
#            beside `iconv` from the list's character set to UTF-8, output dropped;
#   tab      `plotfinch convert LIST --tab` (load and save) beside `iconv` writing a file;
#   kml      `plotfinch convert LIST --kml` beside `ogr2ogr -f KML` from the same list;
#   sort     GNU `sort` by the street column, for scale beside bench_sort's heading clicks;
# and first `plotfinch --version`, the start and exit that every whole process above includes.
# Each is the best of RUNS runs (default 3) under GNU time: wall, user and system seconds and the
# peak resident megabytes, then the ratio of the wall and of the CPU time (user + system) to the
# anchor's. On a shared machine read the CPU ratio first.
#
# Usage: bench/whole_process.sh BUILD_DIR WORK_DIR [ROWS...]   (ROWS default: 100000 1000000)
# The lists are written into WORK_DIR once (a million rows take about 100 MB, ten million 1 GB).
# OGR_MAX_ROWS (default 1000000) leaves ogr2ogr out above that size: it takes minutes there.
set -eu

build=$(cd "$1" && pwd)
work=$2
shift 2
[ $# -gt 0 ] || set -- 100000 1000000
runs=${RUNS:-3}
ogrMaxRows=${OGR_MAX_ROWS:-1000000}
mkdir -p "$work"

# best LABEL COMMAND...: runs the command RUNS times, prints "LABEL wall user sys peakMB" of the
# run with the least CPU time, and keeps it in $best_wall and $best_cpu.
best() {
    label=$1
    shift
    best_line=
    best_cpu=
    for _ in $(seq "$runs"); do
        /usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" || {
            echo "$label failed:" >&2
            cat "$work/stderr.txt" >&2
            exit 1
        }
        line=$(tail -n 1 "$work/time.txt")
        cpu=$(echo "$line" | awk '{ printf "%.2f", $2 + $3 }')
        if [ -z "$best_cpu" ] || awk "BEGIN { exit !($cpu < $best_cpu) }"; then
            best_cpu=$cpu
            best_line=$line
        fi
    done
    best_wall=$(echo "$best_line" | awk '{ print $1 }')
    echo "$best_line" | awk -v l="$label" '{ printf "%-34s %7.2f %7.2f %7.2f %8.0f\n", l, $1, $2, $3, $4 / 1024 }'
}

# ratio LABEL: the last case against the anchor kept before it.
ratio() {
    awk -v l="$1" -v w="$best_wall" -v c="$best_cpu" -v aw="$anchor_wall" -v ac="$anchor_cpu" \
        'BEGIN { printf "%-34s wall x%.2f   cpu x%.2f\n", l, w / aw, c / ac }'
}

anchor() {
    anchor_wall=$best_wall
    anchor_cpu=$best_cpu
}

printf '%-34s %7s %7s %7s %8s\n' case wall_s user_s sys_s peak_MB
# What every run of plotfinch pays before it reads a byte: loading and linking its libraries.
best "iconv --version (anchor)" iconv --version
best "plotfinch --version: start, exit" "$build/bin/plotfinch" --version
for rows in "$@"; do
    utf8=$work/list-$rows-utf8.txt
    latin=$work/list-$rows-windows-1252.txt
    [ -s "$utf8" ] && [ -s "$latin" ] || "$build/bin/bench_files" --write-lists "$rows" "$work" >/dev/null
    echo "== $rows rows: $(du -m "$utf8" | cut -f1) MB, load average $(cut -d' ' -f1 /proc/loadavg)"

    best "iconv windows-1252 (anchor)" iconv -f windows-1252 -t utf-8 "$latin"
    anchor
    best "load windows-1252" "$build/bin/bench_files" --first-load "$latin" windows-1252
    ratio "  load / iconv"
    best "iconv utf-8 (anchor)" iconv -f utf-8 -t utf-8 "$utf8"
    anchor
    best "load utf-8" "$build/bin/bench_files" --first-load "$utf8" utf8
    ratio "  load / iconv"

    best "iconv utf-8 into a file (anchor)" sh -c 'iconv -f utf-8 -t utf-8 "$0" >"$1"' "$utf8" "$work/out.txt"
    anchor
    best "convert --tab" "$build/bin/plotfinch" convert "$utf8" --quiet --tab "$work/out.tab"
    ratio "  convert --tab / iconv"

    if [ "$rows" -le "$ogrMaxRows" ]; then
        best "ogr2ogr -f KML (anchor)" sh -c 'rm -f "$1" && ogr2ogr -f KML "$1" \
            -oo X_POSSIBLE_NAMES=longitude -oo Y_POSSIBLE_NAMES=latitude "CSV:$0"' "$utf8" "$work/ogr.kml"
        anchor
        best "convert --kml" "$build/bin/plotfinch" convert "$utf8" --quiet --kml "$work/out.kml"
        ratio "  convert --kml / ogr2ogr"
    fi

    best "GNU sort by street, C locale" env LC_ALL=C sort -t "$(printf '\t')" -k4,4 -o "$work/sorted.txt" "$utf8"
    rm -f "$work/out.txt" "$work/out.tab" "$work/out.kml" "$work/ogr.kml" "$work/sorted.txt"
done
