# Thin wrapper over the CMake presets. `make run` and `make test` are the two
# commands a new player or developer needs; both install what is missing first.
JOBS ?= $(shell nproc)
CTEST_JOBS ?= $(JOBS)

.PHONY: all deps build run test test-release test-asan debug format clean soak fuzz

all: build

deps:
	@bash tools/install-deps.sh

build/release/build.ninja: CMakeLists.txt CMakePresets.json
	cmake --preset release

build/asan/build.ninja: CMakeLists.txt CMakePresets.json
	cmake --preset asan

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: build
	./build/release/soulrescue

test: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset release -j $(CTEST_JOBS)
	ctest --preset asan -j $(CTEST_JOBS)

debug: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

# One million frames (SOAK_FRAMES) over every level of both stages under the
# sanitizer build: no report, no crash, no hang, no leak, level memory.
SOAK_FRAMES ?= 1000000
soak: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS) --target soulrescue soak
	tools/soak/soak-all.sh build/asan $(SOAK_FRAMES) $(JOBS)

# Each loader's fuzz target for FUZZ_SECONDS (default 300) from the game's files.
FUZZ_SECONDS ?= 300
fuzz: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	@set -e; for f in build/asan/fuzz/fuzz_*; do \
	  n=$${f##*/fuzz_}; \
	  tools/fuzz-one.sh $(CURDIR)/$$f $$n $(CURDIR)/build/asan/data $(CURDIR)/build/asan/fuzz-long/$$n $(FUZZ_SECONDS); \
	done

format:
	find src tools tests bench fuzz \( -name '*.cpp' -o -name '*.hpp' \) -print0 | xargs -0 -r clang-format -i

clean:
	rm -rf build
