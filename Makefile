# The two entry points a newcomer needs: `make play` and `make test`.
# Both install what is missing first (tools/setup-deps.sh), so a fresh Debian machine needs nothing else.

JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS ?=

.PHONY: all setup configure build play package test test-fast test-asan bench clean

all: build

setup:
	@bash tools/setup-deps.sh

$(BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOBBI_WERROR=ON $(CMAKE_FLAGS)

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Only what it runs: the program and its content (the tests and benchmarks wait for their targets).
play: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target tobbi-mini content
	./$(BUILD)/tobbi-mini $(ARGS)

# The Debian package, in $(BUILD)/: the program, its content, menu entry, icons and metainfo.
package: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target tobbi-mini content desktop-files
	cd $(BUILD) && cpack -G DEB

test-fast: build
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --timeout 600

$(ASAN_BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTOBBI_SANITIZE=ON -DTOBBI_BENCH=OFF -DTOBBI_WERROR=ON $(CMAKE_FLAGS)

test-asan: setup $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest -j $(JOBS) --output-on-failure --timeout 900

# Every test, then every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
test: test-fast test-asan

bench: build
	./$(BUILD)/tobbi_bench $(ARGS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

# --- fuzzing -------------------------------------------------------------------------------------
# libFuzzer targets for every reader of outside input (fuzz/), built with clang in a build of their
# own, seeded from the content the normal build generates. `make fuzz` runs each for FUZZ_SECONDS,
# FUZZ_PARALLEL at a time; `make fuzz-smoke` runs each briefly, as CI does on every change.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 5
FUZZ_PARALLEL ?= 2

.PHONY: fuzz-setup fuzz-build fuzz fuzz-smoke

fuzz-setup: setup
	@bash tools/setup-deps.sh fuzz

$(FUZZ_BUILD)/CMakeCache.txt: | fuzz-setup
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-16 -DTOBBI_FUZZ=ON \
		-DTOBBI_BENCH=OFF $(CMAKE_FLAGS)

fuzz-build: fuzz-setup $(BUILD)/CMakeCache.txt $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(BUILD) --target content -j $(JOBS)
	cmake --build $(FUZZ_BUILD) --target fuzz-targets -j $(JOBS)
	bash fuzz/make-seeds.sh $(BUILD)/content $(FUZZ_BUILD)/seeds

fuzz: fuzz-build
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_PARALLEL)

fuzz-smoke: fuzz-build
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS) $(FUZZ_PARALLEL)

# --- the browser build ---------------------------------------------------------------------------
# `make web` builds the game for the browser into $(WEB_BUILD)/site, a folder of static files that
# any web server serves; `make serve-web` serves it on 127.0.0.1:$(WEB_PORT); `make test-web` plays
# it in headless Chromium (not part of `make test`). tools/setup-web-deps.sh installs Emscripten and Chromium and builds the
# libraries for the web once (kept in $(WEB_BUILD)/deps). The content comes from the desktop build.
WEB_BUILD ?= build-web
WEB_PORT ?= 8020
WEB_FONT ?= /usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf
# This Emscripten's tools need Debian's node modules, and its loader no fetch() in Node.
WEB_ENV = NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch

.PHONY: web-setup web serve-web test-web

web-setup: setup
	@JOBS=$(JOBS) bash tools/setup-web-deps.sh $(WEB_BUILD)/deps

$(WEB_BUILD)/app/CMakeCache.txt: | web-setup
	$(WEB_ENV) emcmake cmake -S web -B $(WEB_BUILD)/app -DCMAKE_BUILD_TYPE=Release \
		-DTOBBI_WEB_DEPS=$(abspath $(WEB_BUILD))/deps/prefix

web: web-setup $(BUILD)/CMakeCache.txt $(WEB_BUILD)/app/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target content
	$(WEB_ENV) cmake --build $(WEB_BUILD)/app -j $(JOBS) --target tobbi-mini
	mkdir -p $(WEB_BUILD)/icons
	python3 -B packaging/make-icon.py content/art/ui/logo.svg $(WEB_BUILD)/icons/icon.svg
	for size in 192 512; do rsvg-convert -w $$size -h $$size -o $(WEB_BUILD)/icons/icon-$$size.png $(WEB_BUILD)/icons/icon.svg; done
	python3 -B web/pack-content.py $(BUILD)/content $(WEB_FONT) $(WEB_BUILD)/app web/shell $(WEB_BUILD)/icons $(WEB_BUILD)/site

serve-web: web
	@echo "Serving the browser build on http://127.0.0.1:$(WEB_PORT)/"
	cd $(WEB_BUILD)/site && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

test-web: web
	cd web && node test/e2e.mjs $(abspath $(WEB_BUILD))/site $(abspath $(WEB_BUILD))/test-shots
