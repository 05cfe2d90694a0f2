# Thin wrapper around CMake so a fresh machine needs only `make test` and
# `make demo`. Only the tests need GoogleTest: without it `make demo` still
# builds and runs the tools.
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all configure build test test-sanitize demo install bench bench-e2e fuzz clean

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
	@sh tests/run_ctest.sh $(BUILD) $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	$(MAKE) test BUILD=$(BUILD)-sanitize CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDSP_RESAMPLE_SANITIZE=ON $(CMAKE_FLAGS)"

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
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-fuzz
