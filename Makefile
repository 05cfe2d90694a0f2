# Thin wrapper around CMake so a fresh machine needs only `make test` and
# `make demo`. Only the tests need GoogleTest: without it `make demo` still
# builds and runs the tools.
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# Extra arguments for ctest, e.g. CTEST_ARGS="-R Golden".
CTEST_ARGS ?=

.PHONY: all configure build test test-sanitize test-clang test-nosimd test-aarch64 demo install \
	bench bench-e2e fuzz clean

all: build

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# A short summary and the output of the failed tests only (all of it in
# $(BUILD)/ctest.log; the build's in $(BUILD)/build.log).
test: configure
	@cmake --build $(BUILD) -j $(JOBS) >$(BUILD)/build.log 2>&1 || { \
	  grep -E -A4 'error|Error' $(BUILD)/build.log | head -n 80; \
	  echo "build failed (full log: $(BUILD)/build.log)"; exit 1; }
	@sh tests/run_ctest.sh $(BUILD) $(JOBS) $(CTEST_ARGS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	$(MAKE) test BUILD=$(BUILD)-sanitize CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDSP_RESAMPLE_SANITIZE=ON $(CMAKE_FLAGS)"

# The same tests built with clang.
test-clang:
	CC=clang CXX=clang++ $(MAKE) test BUILD=$(BUILD)-clang

# The library and its tests without any fast path (the tools, the Python
# module and the GStreamer plugin hold no kernels and are left out).
test-nosimd:
	$(MAKE) test BUILD=$(BUILD)-nosimd CMAKE_FLAGS="-DDSP_RESAMPLE_SIMD=OFF -DDSP_RESAMPLE_TOOLS=OFF -DDSP_RESAMPLE_PYTHON=OFF -DDSP_RESAMPLE_GSTREAMER=OFF $(CMAKE_FLAGS)"

# Cross-built for AArch64 (Debian's g++-aarch64-linux-gnu, libgtest-dev:arm64)
# and run under qemu-user. The tools, the Python module and the GStreamer
# plugin are left out: they add nothing the library tests do not cover on
# this target. Of the host layer's geometry suite (portable code, tested
# natively in full, whose full-size pictures take about half an hour of
# processor time under qemu) only the centred-siting cases run here.
test-aarch64:
	$(MAKE) test BUILD=$(BUILD)-aarch64 CTEST_ARGS="-E HostGeometry.*left $(CTEST_ARGS)" CMAKE_FLAGS="-DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DDSP_RESAMPLE_TOOLS=OFF -DDSP_RESAMPLE_PYTHON=OFF -DDSP_RESAMPLE_GSTREAMER=OFF $(CMAKE_FLAGS)"

demo: build
	@if [ -x $(BUILD)/tools/yuvresample ] && [ -f tools/demo.sh ]; then \
	  sh tools/demo.sh $(BUILD); \
	else \
	  $(BUILD)/tools/example_host; \
	fi

# Whole-call timings against a memcpy floor, the scalar path and the peer
# libraries found with pkg-config (zimg, libswscale, libyuv), in one run.
bench:
	$(MAKE) build CMAKE_FLAGS="-DDSP_RESAMPLE_BENCH=ON $(CMAKE_FLAGS)"
	$(BUILD)/bench/dsp_bench
	$(BUILD)/bench/host_bench

# yuvresample end to end against ffmpeg's scale filter and the cat floor
# (needs ffmpeg; peak memory needs /usr/bin/time).
bench-e2e: build
	bash bench/e2e.sh $(BUILD)

# Each fuzz target built with clang (ASan + UBSan) and run for FUZZ_SECONDS;
# findings go to fuzz-out/artifacts.
FUZZ_SECONDS ?= 60
fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) bash fuzz/run.sh $(BUILD)-fuzz

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-fuzz $(BUILD)-clang $(BUILD)-nosimd $(BUILD)-aarch64
