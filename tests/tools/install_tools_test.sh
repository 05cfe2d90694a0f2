#!/bin/sh
# Installs the build into a scratch prefix, moves the prefix elsewhere, and
# runs the installed tools there with no library path set: they find the
# library relative to themselves.
set -eu
build_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build_dir" --prefix "$scratch/first" >/dev/null
mv "$scratch/first" "$scratch/moved"
prefix="$scratch/moved"
unset LD_LIBRARY_PATH
test -x "$prefix/bin/yuvresample"
"$prefix/bin/yuvresample" --version
"$prefix/bin/yuvresample" -q -s 32x18 --generate bars:64x36:2 "$scratch/out.y4m"
test -s "$scratch/out.y4m"
if [ -f "$build_dir/tools/y4mpreview" ]; then
    test -x "$prefix/bin/y4mpreview"
    "$prefix/bin/y4mpreview" "$scratch/out.png" "$scratch/out.y4m"
    test -s "$scratch/out.png"
fi
echo "installed tools ran from $prefix"
