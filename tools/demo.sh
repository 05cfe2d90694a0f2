#!/bin/sh
# make demo: runs yuvresample on a generated moving zone plate through each
# method, writes the outputs as Y4M with PNG previews under <builddir>/demo,
# one contact sheet to judge them by eye (contact_sheet.png), and prints a
# table of sizes and times.
# Usage: sh tools/demo.sh <builddir>
set -u
build=${1:-build}
tool="$build/tools/yuvresample"
preview="$build/tools/y4mpreview"
out="$build/demo"
frames=${DEMO_FRAMES:-30}

if [ ! -x "$tool" ]; then
    echo "demo: $tool is missing; run make build first" >&2
    exit 1
fi
mkdir -p "$out"
rm -f "$out"/*.y4m "$out"/*.png "$out"/*.log "$out"/*.list

# The input every case reads, so that the timings leave generation out. Its
# rings stay below the source's Nyquist limit up to the corners: moire in an
# output is the resampler's own.
if ! "$tool" -q --generate "zoneplate:640x360:$frames" "$out/source.y4m"; then
    echo "demo: cannot generate the zone plate" >&2
    exit 1
fi

failed=0
# The contact sheet's arguments, one a line (labels hold spaces).
sheet_list="$out/sheet.list"
printf '%s\n' --label "source|640x360" "$out/source.y4m" >"$sheet_list"
printf '%-24s %-24s %6s %10s\n' "case" "input -> output" "ratio" "ms/frame"
printf '%-24s %-24s %6s %10s\n' "----" "---------------" "-----" "--------"

# ms_per_frame LOG: the time per input frame --stats printed.
ms_per_frame() {
    sed -n 's/.* frames out, \([0-9.]*\) ms per input frame.*/\1/p' "$1"
}

# run NAME SIZES RATIO INPUT ARGS...: one case. It is timed on one thread with
# the output discarded, then run again to write NAME.y4m.
run() {
    name=$1
    sizes=$2
    ratio=$3
    input=$4
    shift 4
    if "$tool" -q -j 1 --stats "$@" "$input" --y4m /dev/null 2>"$out/$name.log" &&
        "$tool" -q "$@" "$input" "$out/$name.y4m" 2>>"$out/$name.log"; then
        printf '%-24s %-24s %6s %10s\n' "$name" "$sizes" "$ratio" "$(ms_per_frame "$out/$name.log")"
        if [ "${on_sheet:-yes}" = yes ]; then
            printf '%s\n' --label "$name|$sizes $ratio" "$out/$name.y4m" >>"$sheet_list"
        fi
    else
        printf '%-24s %-24s %6s %10s   %s\n' "$name" "$sizes" "$ratio" "-" \
            "failed: $(tail -n 1 "$out/$name.log")"
        failed=1
    fi
}

src="$out/source.y4m"
run generic-reduce   "640x360->320x180"   "1:2" "$src" -s 320x180
run dyadic-reduce    "640x360->320x180"   "1:2" "$src" -s 320x180 -m dyadic
run crop             "640x360->320x180"   "1:1" "$src" -s 320x180 -m crop --window 160,90,320,180
run generic-enlarge  "640x360->1280x720"  "2:1" "$src" -s 1280x720
run lanczos-enlarge  "640x360->960x540"   "3:2" "$src" -s 960x540 -m lanczos
run sixtap-enlarge   "640x360->1280x720"  "2:1" "$src" -s 1280x720 -m sixtap
run frames-to-fields "640x360p->320x180i" "1:2" "$src" -s 320x180 --field-mode frames-to-fields
run fields-to-frames "320x180i->640x360p" "2:1" "$out/frames-to-fields.y4m" -s 640x360 \
    --field-mode fields-to-frames

# A 4x reduction two ways: the default stages of at most 2x, which keep
# aliasing down at large ratios, and one library call with the core's own
# filter for that ratio.
run 4x-cascade       "640x360->160x90"    "1:4" "$src" -s 160x90
run 4x-single-call   "640x360->160x90"    "1:4" "$src" -s 160x90 --single-call

echo
echo "ms/frame: one thread, the mean over $frames frames of a whole run: reading the"
echo "source from its file, the library call(s), writing to /dev/null."

if [ -x "$preview" ]; then
    for f in "$out"/*.y4m; do
        "$preview" "${f%.y4m}.png" "$f" || failed=1
    done
    # Every output at one width at its display shape, then the top right
    # sixteenth of each (the finest rings), one block of pixels per sample.
    xargs -d '\n' "$preview" --tile-width 320 --crop 0.75,0,0.25,0.25 \
        "$out/contact_sheet.png" <"$sheet_list" || failed=1
    echo "outputs, previews and the contact sheet in $out (contact_sheet.png)"
else
    echo "outputs in $out (no PNG previews: y4mpreview was not built, install libpng-dev)"
fi
exit $failed
