#!/usr/bin/env bash
# End-to-end rows: yuvresample against ffmpeg's scale filter (bicubic and
# lanczos, default threads) on whole streams, plus the floor of reading the
# input with cat. Input is testsrc2 in Y4M on tmpfs, output goes to
# /dev/null; each row is the median whole-process wall time of RUNS runs,
# taken in turns so that every row sees the same machine state. Frames per
# second are input frames. Peak memory (max RSS) needs /usr/bin/time.
#
# usage: bench/e2e.sh BUILD_DIR   (RUNS=5 by default)
set -euo pipefail
build=${1:-build}
tool="$build/tools/yuvresample"
runs=${RUNS:-5}
[ -x "$tool" ] || { echo "e2e: $tool not built" >&2; exit 1; }
if ! command -v ffmpeg >/dev/null 2>&1; then
  echo "e2e: ffmpeg not installed; no end-to-end rows" >&2
  exit 0
fi
# Inputs on tmpfs where the system has one, so that reading costs no disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  dir=$(mktemp -d /dev/shm/e2e.XXXXXX)
else
  dir=$(mktemp -d)
fi
trap 'rm -rf "$dir"' EXIT

make_input() {  # size frames name
  ffmpeg -v error -nostdin -f lavfi -i "testsrc2=size=$1:rate=25" -frames:v "$2" \
    -pix_fmt yuv420p -f yuv4mpegpipe -y "$dir/$3"
}
make_input 1920x1080 250 in1080.y4m
make_input 960x540 250 in540.y4m
make_input 1920x1080 100 in1080_100.y4m

have_time=0
[ -x /usr/bin/time ] && have_time=1

# Runs one command line; prints "seconds max_rss_kb".
measure() {
  local start end rss=-
  start=$(date +%s.%N)
  if [ $have_time = 1 ]; then
    rss=$(/usr/bin/time -f %M sh -c "$1" 2>&1 >/dev/null | tail -1)
  else
    sh -c "$1" >/dev/null 2>&1
  fi
  end=$(date +%s.%N)
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN {print b - a}') $rss"
}

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

run_job() {  # label input frames size(WxH)
  local label=$1 in="$dir/$2" frames=$3 size=$4
  local w=${size%x*} h=${size#*x}
  local -a names cmds
  names=("cat (read floor)" "yuvresample -j 1" "yuvresample default" "yuvresample -j 4"
         "ffmpeg bicubic" "ffmpeg lanczos")
  local ff="ffmpeg -v error -nostdin -i $in -frames:v $frames"
  cmds=("cat $in > /dev/null"
        "$tool -q -j 1 $in -s $size --y4m - > /dev/null"
        "$tool -q $in -s $size --y4m - > /dev/null"
        "$tool -q -j 4 $in -s $size --y4m - > /dev/null"
        "$ff -vf scale=$w:$h:flags=bicubic -f yuv4mpegpipe -y /dev/null"
        "$ff -vf scale=$w:$h:flags=lanczos -f yuv4mpegpipe -y /dev/null")
  local -a times rss
  for i in "${!cmds[@]}"; do times[$i]=""; rss[$i]=0; done
  for _ in $(seq "$runs"); do
    for i in "${!cmds[@]}"; do
      read -r t m < <(measure "${cmds[$i]}")
      times[$i]+="$t"$'\n'
      [ "$m" != - ] && [ "$m" -gt "${rss[$i]}" ] && rss[$i]=$m
    done
  done
  local floor
  local -a meds
  floor=$(printf '%s' "${times[0]}" | median)
  for i in "${!cmds[@]}"; do
    local med fps mem
    med=$(printf '%s' "${times[$i]}" | median)
    meds[$i]=$med
    fps=$(awk -v f="$frames" -v t="$med" 'BEGIN {print f / t}')
    mem=$([ $have_time = 1 ] && echo "$((rss[$i] / 1024)) MB" || echo "-")
    printf '| %-24s | %-22s | %7.3f s | %7.0f fps | %5.2fx floor | %8s |\n' \
      "$label" "${names[$i]}" "$med" "$fps" "$(awk -v a="$med" -v b="$floor" 'BEGIN {print a / b}')" "$mem"
  done
  # Speed ratios (time of the other over ours) for the targets.
  ratios+=("$(awk -v l="$label" -v one="${meds[1]}" -v def="${meds[2]}" -v four="${meds[3]}" \
    -v bic="${meds[4]}" -v lan="${meds[5]}" 'BEGIN {
      printf "| %-24s | %5.2fx | %5.2fx | %5.2fx | %5.2fx |", l, bic / def, lan / def, one / def, one / four }')")
}
ratios=()

echo "End to end, median of $runs runs, testsrc2 Y4M on tmpfs -> /dev/null"
echo "| job                      | command                | wall      | input fps   | vs cat       | peak RSS |"
echo "|---|---|---|---|---|---|"
run_job "1920x1080 -> 960x540" in1080.y4m 250 960x540
run_job "960x540 -> 1920x1080" in540.y4m 250 1920x1080
run_job "1920x1080 -> 3840x2160" in1080_100.y4m 100 3840x2160
run_job "1920x1080 same size" in1080.y4m 250 1920x1080
echo
echo "Speed of yuvresample's default against ffmpeg bicubic and lanczos and against -j 1, and of -j 4 against -j 1"
echo "| job                      | vs bicubic | vs lanczos | vs -j 1 | -j 4 vs -j 1 |"
echo "|---|---|---|---|---|"
printf '%s\n' "${ratios[@]}"
