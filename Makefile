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

.PHONY: all build check release clang demo bench install clean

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

clean:
	rm -rf $(BUILD) build-release build-clang
