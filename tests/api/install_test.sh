#!/bin/sh
# Installs the build into a scratch prefix, then builds and runs the C host
# twice against the installed files only: once with pkg-config, once as a
# CMake package.
set -eu
build_dir=$1
source_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build_dir" --prefix "$scratch/prefix" >/dev/null
libdir=$(find "$scratch/prefix" -name 'libdsp_resample.so.1' -exec dirname {} \; | head -n 1)
test -L "$libdir/libdsp_resample.so"

PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --exists dsp_resample
cc -std=c99 -o "$scratch/pc_host" "$source_dir/tests/api/c_host.c" \
  $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs dsp_resample)
LD_LIBRARY_PATH="$libdir" "$scratch/pc_host"

cmake -S "$source_dir/tests/api/consumer" -B "$scratch/consumer" \
  -DCMAKE_PREFIX_PATH="$scratch/prefix" >/dev/null
cmake --build "$scratch/consumer" >/dev/null
LD_LIBRARY_PATH="$libdir" "$scratch/consumer/consumer"
