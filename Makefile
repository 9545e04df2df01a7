# Thin wrappers over scripts/deps.sh, the CMake presets and CTest: play, test, build, clean, format, tidy.

JOBS ?= $(shell nproc)
ARGS ?=

# intercept_tls_get_addr=0: g++ 12's sanitizer runtime takes a thread-local block that happens to start 16 bytes
# into a page for an old glibc's header and reads a bogus range from the words before it; the GL driver's libraries
# use such blocks, and the leak checker's thread scan then dies at exit ("Tracer caught signal 11") now and then.
# Those blocks are heap blocks reachable from each thread's own descriptor, so the leak check loses nothing.
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Sources that the format and tidy targets look at; build output and git data stay out.
SOURCE_DIRS := engine gameplay extras game tests bench fuzz
TIDY_DIRS := engine|gameplay|extras|game

.PHONY: build play test bench deps clean format tidy fuzz soak web web-serve web-test

build: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

deps:
	bash scripts/deps.sh

# A window when there is a display; without one the game exits 4 and the headless demo runs instead.
play: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target zephra
	@./build/release/zephra $(ARGS); code=$$?; \
	if [ $$code -eq 4 ]; then \
	  echo "No display here: playing the headless autopilot demo of level 1 instead."; \
	  ./build/release/zephra --headless --level 1 --autopilot --seconds 240 $(ARGS); \
	else exit $$code; fi

test: build
	ctest --preset dev -j $(JOBS)
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	$(SANITIZER_ENV) ctest --preset asan -j $(JOBS)
	$(MAKE) web-test

# The browser build: a static site in build/web (emscripten; Bullet and SDL2 built once into a cache by
# scripts/deps.sh web). The icons are drawn by the desktop build's icon tool, which runs on this machine.
web:
	bash scripts/deps.sh web
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS) --target zephra_icons
	NODE_PATH=/usr/share/nodejs cmake --preset web
	NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)
	./build/dev/zephra_icons build/web

# Serves build/web on 127.0.0.1 (PORT, default 8080) and prints the address.
PORT ?= 8080
web-serve: web
	node tests/web/serve.mjs build/web $(PORT)

# The browser tests: headless Chromium (software WebGL) against build/web, through the game's own
# scenario scripts and traces.
web-test: web
	npm ci --no-audit --no-fund
	node --test --test-concurrency=1 tests/web/

# Benchmarks in a release build of their own; each prints Google Benchmark's table.
bench: deps
	cmake --preset release -B build/bench -DZEPHRA_BENCH=ON -DZEPHRA_TESTS=OFF
	cmake --build build/bench -j $(JOBS)
	for b in build/bench/zephra_*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build

format:
	find $(wildcard $(SOURCE_DIRS)) -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | xargs -0 -r clang-format -i

# Slow: one clang-tidy per translation unit of the dev build; headers are covered through HeaderFilterRegex.
# -Wno-error keeps clang's own warnings (which differ from g++'s) from failing the run.
tidy: build
	sed -n 's/^ *"file": "\(.*\)",\{0,1\}$$/\1/p' build/dev/compile_commands.json \
	  | grep -E '^$(CURDIR)/($(TIDY_DIRS))/' | sort -u \
	  | xargs -r -P $(JOBS) -n 4 clang-tidy -p build/dev --quiet --extra-arg=-Wno-error \
	    --extra-arg=-Wno-unknown-warning-option

# libFuzzer targets (clang, address and undefined-behaviour sanitizers), FUZZ_SECONDS each. The working corpus
# grows in build/fuzz/corpus; the shipped scenes, the test scenarios and a few prefs files seed it (scene inputs
# are capped at 8 KiB: an order of magnitude more runs a second, and the seeds still reach every key). A crash
# leaves its input in build/fuzz/artifacts.
FUZZ_SECONDS ?= 60
fuzz:
	bash scripts/deps.sh fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target zephra_scene_loader_fuzz zephra_prefs_fuzz
	mkdir -p build/fuzz/corpus/scene_loader build/fuzz/corpus/prefs build/fuzz/artifacts
	./build/fuzz/zephra_scene_loader_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=8192 -dict=fuzz/json.dict \
	  -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1 \
	  build/fuzz/corpus/scene_loader content/scenes tests/scenarios fuzz/seeds/scene_loader
	./build/fuzz/zephra_prefs_fuzz -max_total_time=$(FUZZ_SECONDS) -dict=fuzz/json.dict \
	  -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1 \
	  build/fuzz/corpus/prefs fuzz/seeds/prefs

# The long runs, under the sanitizers: an hour of game time, 1000 scene reloads, 1000 kills of a saving process.
soak: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS) --target zephra_tests
	$(SANITIZER_ENV) ZEPHRA_SOAK=1 ZEPHRA_SOAK_KILLS=1000 ./build/asan/zephra_tests \
	  --gtest_filter='Endurance.*:PrefsCrashTest.*'
