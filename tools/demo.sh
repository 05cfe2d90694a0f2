#!/bin/sh
# make demo: runs yuvresample on a generated moving zone plate through each
# method, writes the outputs as Y4M with PNG previews and one contact sheet
# under <builddir>/demo, and prints a table of sizes and speeds.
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

# The input every case reads, so that the timings leave generation out.
if ! "$tool" -q --generate "zoneplate:640x360:$frames" "$out/source.y4m"; then
    echo "demo: cannot generate the zone plate" >&2
    exit 1
fi

failed=0
printf '%-22s %-26s %10s %10s\n' "method" "input -> output" "ms/frame" "fps"
printf '%-22s %-26s %10s %10s\n' "------" "---------------" "--------" "---"

# run NAME SIZE-LABEL ARGS...: one case, single-threaded so that the time per
# frame is the library's own.
run() {
    name=$1
    sizes=$2
    shift 2
    if "$tool" -q -j 1 --stats "$@" "$out/source.y4m" "$out/$name.y4m" 2>"$out/$name.log"; then
        ms=$(sed -n 's/.* frames out, \([0-9.]*\) ms per input frame, \([0-9.]*\) input.*/\1/p' "$out/$name.log")
        fps=$(sed -n 's/.* ms per input frame, \([0-9.]*\) input frames per second.*/\1/p' "$out/$name.log")
        printf '%-22s %-26s %10s %10s\n' "$name" "$sizes" "$ms" "$fps"
        cases="$cases $out/$name.y4m"
    else
        printf '%-22s %-26s %10s %10s   %s\n' "$name" "$sizes" "-" "-" "failed: $(tail -n 1 "$out/$name.log")"
        failed=1
    fi
}

cases="$out/source.y4m"
run generic-reduce   "640x360 -> 320x180"  -s 320x180
run generic-enlarge  "640x360 -> 1280x720" -s 1280x720
run dyadic-reduce    "640x360 -> 320x180"  -s 320x180 -m dyadic
run lanczos-enlarge  "640x360 -> 960x540"  -s 960x540 -m lanczos
run sixtap-enlarge   "640x360 -> 1280x720" -s 1280x720 -m sixtap
run frames-to-fields "640x360p -> 320x180i" -s 320x180 --field-mode frames-to-fields
run crop             "640x360 -> 320x180"  -s 320x180 -m crop --window 160,90,320,180

if [ -x "$preview" ]; then
    for f in $cases; do
        "$preview" "${f%.y4m}.png" "$f" || failed=1
    done
    # shellcheck disable=SC2086
    "$preview" "$out/contact_sheet.png" $cases || failed=1
    echo "outputs, previews and contact_sheet.png in $out"
else
    echo "outputs in $out (no PNG previews: y4mpreview was not built, install libpng-dev)"
fi
exit $failed
