#!/bin/sh
# gst-launch-1.0 pipelines with the built plugin, each output compared byte
# for byte with the host layer's output for the same raw frames (taken from
# the same pipeline with a tee); gst-inspect-1.0 lists the element.
#
#   pipelines.sh PLUGIN_DIR HOST_REFERENCE WORK_DIR
set -eu
plugin_dir=$1
reference=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
export GST_PLUGIN_PATH_1_0="$plugin_dir"
export GST_REGISTRY_1_0="$work/registry.bin"
failures=0
passes=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# gst-inspect-1.0 shows the element and each of its properties.
if gst-inspect-1.0 dspresample > "$work/inspect.txt" 2>&1; then
    for property in method field-mode window-left window-top window-width window-height \
        single-call level; do
        grep -q "^  $property  *:" "$work/inspect.txt" || fail "gst-inspect lists no $property"
    done
    passes=$((passes + 1))
else
    fail "gst-inspect-1.0 dspresample: $(cat "$work/inspect.txt")"
fi

# compare NAME FRAMES_IN FRAMES_OUT SOURCE_CAPS ELEMENT_PROPERTIES OUTPUT_CAPS IN_WxH OUT_WxH
#         [REFERENCE_ARGS]
compare() {
    name=$1 frames=$2 frames_out=$3 source_caps=$4 properties=$5 output_caps=$6 in_size=$7
    out_size=$8
    shift 8
    dir="$work/$name"
    mkdir -p "$dir"
    # shellcheck disable=SC2086 # the properties are separate words on purpose
    if ! gst-launch-1.0 -q videotestsrc num-buffers="$frames" pattern=snow ! "$source_caps" ! \
        tee name=t t. ! queue ! filesink location="$dir/in.raw" \
        t. ! queue ! dspresample $properties ! "$output_caps" ! \
        filesink location="$dir/out.raw" > "$dir/launch.txt" 2>&1; then
        fail "$name: pipeline failed: $(cat "$dir/launch.txt")"
        return
    fi
    if ! "$reference" "$dir/in.raw" "$dir/ref.raw" "$in_size" "$out_size" "$@"; then
        fail "$name: host_reference failed"
        return
    fi
    out_w=${out_size%x*} out_h=${out_size#*x}
    expected=$((frames_out * (out_w * out_h + 2 * ((out_w + 1) / 2) * ((out_h + 1) / 2))))
    actual=$(wc -c < "$dir/out.raw")
    if [ "$actual" -ne "$expected" ]; then
        fail "$name: $actual bytes, expected $expected"
    elif ! cmp -s "$dir/out.raw" "$dir/ref.raw"; then
        fail "$name: output differs from the host layer's"
    else
        passes=$((passes + 1))
        rm -f "$dir/in.raw" "$dir/out.raw" "$dir/ref.raw"
    fi
}

# Caps without chroma-site stand for mpeg2 (left) at 1080p and jpeg (centred)
# at smaller sizes, as GStreamer's video info assumes them.
I420=video/x-raw,format=I420,framerate=25/1,pixel-aspect-ratio=1/1
compare reduce_1080p 25 25 "$I420,width=1920,height=1080" "" "video/x-raw,width=960,height=540" \
    1920x1080 960x540 in-site=-1,0 out-site=-1,0
compare enlarge_lanczos 10 10 "$I420,width=960,height=540" "method=lanczos" \
    "video/x-raw,width=1920,height=1080" 960x540 1920x1080 method=3 in-site=0,0 out-site=0,0
compare dyadic_quarter 10 10 "$I420,width=1280,height=720" "method=dyadic" \
    "video/x-raw,width=320,height=180" 1280x720 320x180 method=1 in-site=-1,0 out-site=-1,0
compare sixtap_double 10 10 "$I420,width=320,height=240,chroma-site=jpeg" "method=sixtap" \
    "video/x-raw,width=640,height=480" 320x240 640x480 method=4 in-site=0,0 out-site=0,0
compare crop_window 10 10 "$I420,width=640,height=480,chroma-site=jpeg" \
    "method=crop window-left=64 window-top=32 window-width=320 window-height=240" \
    "video/x-raw,width=320,height=240" 640x480 320x240 method=2 in-site=0,0 out-site=0,0 \
    window=64,32,320,240
compare yv12_new_siting 10 10 "video/x-raw,format=YV12,width=640,height=480,chroma-site=jpeg" "" \
    "video/x-raw,width=352,height=288,chroma-site=cosited" 640x480 352x288 \
    in-site=0,0 out-site=-1,-1 yv12
compare interlaced 10 10 \
    "$I420,width=720,height=576,interlace-mode=interleaved,field-order=top-field-first,chroma-site=mpeg2" \
    "" "video/x-raw,width=352,height=288" 720x576 352x288 fields=1 in-site=-1,0 out-site=-1,0

compare fields_to_frames 10 20 \
    "$I420,width=720,height=576,interlace-mode=interleaved,field-order=bottom-field-first,chroma-site=mpeg2" \
    "field-mode=fields-to-frames" "video/x-raw,width=1024,height=576,framerate=50/1" 720x576 1024x576 \
    fields=7 in-site=-1,0 out-site=-1,0

# A stream the element cannot serve fails negotiation with the rule.
if gst-launch-1.0 videotestsrc num-buffers=1 ! "$I420,width=1920,height=1080" ! \
    dspresample method=dyadic ! video/x-raw,width=1000,height=540 ! fakesink \
    > "$work/refused.txt" 2>&1; then
    fail "dyadic 1920x1080 -> 1000x540 was not refused"
elif ! grep -q "2, 4 or 8" "$work/refused.txt"; then
    fail "the refusal does not name the rule: $(cat "$work/refused.txt")"
else
    passes=$((passes + 1))
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
