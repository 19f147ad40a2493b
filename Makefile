# Front door of the build. `make test` and `make run` are the two commands of the README.
JOBS ?= $(shell nproc)
GEN := -G Ninja
# ccache, where installed, keeps rebuilds of several work trees cheap (paths made relative to the
# folder above the tree, so sibling checkouts share results). Not in CI: a clean clone starts with
# an empty cache, which would only cost time and a second copy of every object on the disk.
ifeq ($(CI),)
CCACHE := $(shell command -v ccache 2>/dev/null)
endif
ifneq ($(CCACHE),)
GEN += -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE)
export CCACHE_BASEDIR ?= $(abspath $(CURDIR)/..)
# Its cache stays inside the build folder unless the caller names one: `make run` writes nothing
# into the user's home folder.
export CCACHE_DIR ?= $(CURDIR)/build/ccache
endif
DEBUG_DIR := build/debug
TSAN_DIR := build/tsan
RELEASE_DIR := build/release
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60
# Fuzzed by `make fuzz`: every target, or the ones named (e.g. FUZZ_TARGETS=skin_script).
FUZZ_TARGETS ?=

# Where `make install-lv2` puts the LV2 bundle (a folder LV2 hosts search).
LV2_INSTALL_DIR ?= $(HOME)/.lv2

.PHONY: all deps install-lv2 check-layers check-format test test-debug test-tsan test-fuzz-corpus fuzz fuzz-build run bench release clean format

all: release

deps:
	@bash scripts/install-deps

# A ThreadSanitizer build runs the threaded tests, then a Debug build with
# AddressSanitizer + UndefinedBehaviorSanitizer runs every test, every fuzz target's corpus and
# seeds among them (the targets built by g++ with a replay driver of their own: no clang tree).
test: deps check-layers check-format test-tsan test-debug

# The include graph follows the library order of scripts/layers.txt.
check-layers:
	@python3 scripts/check-layers

# Every C and C++ file is as the tree's .clang-format writes it; `make format` makes it so.
check-format:
	@bash scripts/check-format

test-debug:
	cmake -S . -B $(DEBUG_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DZEPHAL_SANITIZE=address
	cmake --build $(DEBUG_DIR) -j $(JOBS)
	cd $(DEBUG_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300

# Only the threaded test programs (sources named *MTTest.cpp) and what they link are built here.
test-tsan:
	@if [ -n "$$(find tests -name '*MTTest.cpp' 2>/dev/null | head -1)" ]; then \
	  cmake -S . -B $(TSAN_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DZEPHAL_SANITIZE=thread && \
	  cmake --build $(TSAN_DIR) -j $(JOBS) --target threaded_tests && \
	  cd $(TSAN_DIR) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	    ctest --output-on-failure -j $(JOBS) --timeout 300 -L threads; \
	else echo "test-tsan: no threaded tests yet"; fi

# The libFuzzer targets of fuzz/, built by clang in a tree of their own (not by `make test`).
# `make fuzz` fuzzes each for FUZZ_SECONDS; `make test-fuzz-corpus` runs each once over its
# corpus and seeds (no new inputs) as libFuzzer does, which `make test` does in the Debug tree.
fuzz-build:
	@bash scripts/install-deps fuzz
	cmake -S . -B $(FUZZ_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DZEPHAL_SANITIZE=address \
	  -DZEPHAL_FUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_all

test-fuzz-corpus: fuzz-build
	python3 scripts/fuzz corpus $(FUZZ_DIR)

fuzz: fuzz-build
	python3 scripts/fuzz run $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The release tree builds the product (plug-ins, host, tools) and the benchmarks, not the tests:
# `make test` builds those in its own trees.
release: deps
	cmake -S . -B $(RELEASE_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Release -DZEPHAL_SANITIZE=none \
	  -DBUILD_TESTING=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: release
	@bash scripts/run

# The LV2 bundle of the release tree (both plug-ins) into LV2_INSTALL_DIR, replacing any older
# copy; uninstalling is deleting that folder.
install-lv2: release
	@bash scripts/install-lv2 $(RELEASE_DIR)/lv2/Quorvane.lv2 "$(LV2_INSTALL_DIR)"

bench: release
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target benchmarks
	@bash scripts/bench $(RELEASE_DIR)

format:
	@git ls-files '*.h' '*.cpp' '*.c' | xargs clang-format -i

clean:
	rm -rf build
