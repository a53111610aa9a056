# SPDX-FileCopyrightText: 2026 The Kinfile developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The two commands of the README, and a few more. Each installs what is missing first.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test suite package bench sanitize fuzz clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/kinfile

# The suite, the smoke test of the installed program and of the Debian package, and each fuzz
# target for ten seconds. The sanitizer run (make sanitize) leaves the package out: it would
# only install the same files a second time.
test: SMOKE_FLAGS = --package
test: suite
	@scripts/run-fuzz

suite: build
	@QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@bash tests/smoke/run-smoke.sh $(BUILD) $(SMOKE_FLAGS)

# The Debian package, kinfile_<version>_<arch>.deb, in $(BUILD)/package/.
package: build
	@cd $(BUILD) && cpack -G DEB

# Every benchmark program, each against its floor measured in the same run.
bench: build
	@failed=; for b in $(BUILD)/bin/*_bench; do echo "== $$(basename $$b)"; $$b || failed="$$failed $$(basename $$b)"; done; \
	 if [ -n "$$failed" ]; then echo "bench: a target was missed by:$$failed"; exit 1; fi

# The fuzz targets, built with clang in build-fuzz, for longer than the ten seconds of `test`.
fuzz: deps
	@FUZZ_SECONDS=$${FUZZ_SECONDS:-300} scripts/run-fuzz

# The same suite built with AddressSanitizer and UndefinedBehaviorSanitizer (the fuzz targets
# run under both already).
sanitize:
	@$(MAKE) suite BUILD=build-sanitize BUILD_TYPE=Debug \
	    CMAKE_FLAGS="-DKINFILE_SANITIZE=ON -DKINFILE_BUILD_BENCH=OFF $(CMAKE_FLAGS)"

clean:
	rm -rf build build-sanitize build-fuzz
