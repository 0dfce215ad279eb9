# Thin wrapper around CMake: `make demo` runs the example installation, `make check` runs every test,
# `make install PREFIX=/usr/local` installs the programs, support files and manual pages.
# `make release` builds and tests the Release configuration in build-release, `make clang`
# builds and tests with clang in build-clang. Warnings are errors here (ZUL_WERROR=ON); a
# plain cmake build leaves them warnings.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
WERROR ?= ON
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

FUZZ_SECONDS ?= 60
FAULT_RUNS ?= 10

.PHONY: all build check release clang demo bench install fuzz faults clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DZUL_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

check: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

release:
	$(MAKE) check BUILD=build-release BUILD_TYPE=Release

clang:
	CC=clang CXX=clang++ $(MAKE) check BUILD=build-clang

demo: build
	./examples/demo.sh $(BUILD)/zul

bench: build
	./bench/run.sh $(BUILD)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The fuzz targets in build-fuzz (clang with sanitizers), each run for FUZZ_SECONDS.
fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) ./tools/fuzz.sh

# Installations killed at random instants and at the win.ini update's system calls, on
# a full disk, and the programs on mutated inputs under the sanitizers.
faults: build
	FAULT_RUNS=$(FAULT_RUNS) JOBS=$(JOBS) ./tools/faults.sh $(BUILD)

clean:
	rm -rf $(BUILD) build-release build-clang
