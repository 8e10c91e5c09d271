# Thin wrapper over the CMake presets. `make run` and `make test` are the two
# commands a new player or developer needs; both install what is missing first.
JOBS ?= $(shell nproc)
CTEST_JOBS ?= $(JOBS)

.PHONY: all deps build run test debug format clean soak fuzz install uninstall package web serve-web

all: build

deps:
	@bash tools/install-deps.sh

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

# The game, its data, desktop entry, icons, manual and documents below
# PREFIX; DESTDIR stages the install (for packagers). uninstall removes what
# the last install from this tree put in place.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

uninstall:
	cmake -DRECORD=build/release/installed-files.txt -P cmake/uninstall.cmake

# build/release/soulrescue_<version>_<arch>.deb
package: build
	cmake --build --preset release --target package

# The game as a web page in build/web/ (WebAssembly, Debian's Emscripten),
# with the data the native build makes; serve-web shows it on localhost.
WEB_PORT ?= 8070
web: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target assets
	NODE_PATH=/usr/share/nodejs cmake --preset web
	NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)

serve-web: web
	@echo "Soul Rescue in the browser: http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory build/web

debug: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

# The sanitizer build the soak and the fuzzers run from (another directory
# keeps them off the one `make test` uses).
ASAN_BUILD ?= build/asan

# One million frames (SOAK_FRAMES) over every level of both stages under the
# sanitizer build: no report, no crash, no hang, no leak, level memory.
SOAK_FRAMES ?= 1000000
soak: deps
	cmake --preset asan -B $(ASAN_BUILD)
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target soulrescue soak
	tools/soak/soak-all.sh $(ASAN_BUILD) $(SOAK_FRAMES) $(JOBS)

# Every fuzz target in turn, each for FUZZ_SECONDS on FUZZ_JOBS processes:
# 240 s on 15 cores is what the slowest loader (SST) needs for ten million
# executions. FUZZ_RUNS (0: none) ends a target early at that many
# executions. The corpora grow in FUZZ_CORPUS and are kept between runs.
FUZZ_SECONDS ?= 240
FUZZ_JOBS ?= $(JOBS)
FUZZ_RUNS ?= 0
FUZZ_CORPUS ?= build/fuzz-corpus
fuzz: deps
	cmake --preset asan -B $(ASAN_BUILD)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	@status=0; for f in $(ASAN_BUILD)/fuzz/fuzz_*; do \
	  n=$${f##*/fuzz_}; \
	  tools/fuzz-one.sh $$f $$n $(ASAN_BUILD)/data:$(ASAN_BUILD)/fuzz-seeds $(FUZZ_CORPUS)/$$n \
	    $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_RUNS) || status=1; \
	done; exit $$status

format:
	find src tools tests bench fuzz \( -name '*.cpp' -o -name '*.hpp' \) -print0 | xargs -0 -r clang-format -i

clean:
	rm -rf build
