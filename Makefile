# Thin wrappers over scripts/deps.sh, the CMake presets and CTest: play, test, build, clean, format, tidy.

JOBS ?= $(shell nproc)
ARGS ?=

# The sanitizer options (ASAN_OPTIONS, UBSAN_OPTIONS) live in one place, the asan test preset of
# CMakePresets.json, so every sanitizer run goes through `ctest --preset asan`. intercept_tls_get_addr=0 there:
# g++ 12's runtime takes a thread-local block that happens to start 16 bytes into a page for an old glibc's
# header and reads a bogus range from the words before it; the GL driver's libraries use such blocks, and the
# leak checker's thread scan then dies at exit ("Tracer caught signal 11") now and then. Those blocks are heap
# blocks reachable from each thread's own descriptor, so the leak check loses nothing.
# Sources that the format and tidy targets look at; build output and git data stay out.
SOURCE_DIRS := engine gameplay extras game tests bench fuzz
TIDY_DIRS := engine|gameplay|extras|game

.PHONY: build play test bench deps clean format tidy fuzz soak web web-serve web-test

build: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

deps:
	bash scripts/deps.sh

# A window when there is a display; without one the game exits 4 and the headless demo runs instead. Any other
# failure (5: the display has no OpenGL ES 3.0, or a shader does not build) stops here, with the game's reason
# above the hint.
play: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target zephra
	@./build/release/zephra $(ARGS); code=$$?; \
	if [ $$code -eq 4 ]; then \
	  echo "No display here: playing the headless autopilot demo of level 1 instead."; \
	  ./build/release/zephra --headless --level 1 --autopilot --seconds 240 $(ARGS); \
	elif [ $$code -eq 5 ]; then \
	  echo "The display cannot run the game's renderer (the reason is above); no window to play in."; \
	  exit $$code; \
	else exit $$code; fi

test: build
	ctest --preset dev -j $(JOBS)
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)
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
# -Wno-error keeps clang's own warnings (which differ from g++'s) from failing the run; the checks that
# .clang-tidy lists under WarningsAsErrors do fail it.
tidy: build
	sed -n 's/^ *"file": "\(.*\)",\{0,1\}$$/\1/p' build/dev/compile_commands.json \
	  | grep -E '^$(CURDIR)/($(TIDY_DIRS))/' | sort -u \
	  | xargs -r -P $(JOBS) -n 4 clang-tidy -p build/dev --quiet --extra-arg=-Wno-error \
	    --extra-arg=-Wno-unknown-warning-option

# libFuzzer targets (clang, address and undefined-behaviour sanitizers), FUZZ_SECONDS each, or FUZZ_RUNS runs
# each when set. The working corpus grows in build/fuzz/corpus/<target>; the shipped scenes, the scene list,
# the ads settings, the test scenarios and a few hand-made files seed it. Scene inputs may be whole level
# files (up to 256 KiB); a scene that loads is also played for a few frames. A crash leaves its input in
# build/fuzz/artifacts.
FUZZ_SECONDS ?= 60
FUZZ_RUNS ?=
FUZZ_TARGETS := scene_loader prefs scenario_script scene_list ads_settings
FUZZ_LIMIT = $(if $(FUZZ_RUNS),-runs=$(FUZZ_RUNS),-max_total_time=$(FUZZ_SECONDS))
FUZZ_SEEDS_scene_loader := content/scenes tests/scenarios fuzz/seeds/scene_loader
FUZZ_SEEDS_prefs := fuzz/seeds/prefs
FUZZ_SEEDS_scenario_script := tests/scenarios fuzz/seeds/scenario_script
FUZZ_SEEDS_scene_list := fuzz/seeds/scene_list
FUZZ_SEEDS_ads_settings := fuzz/seeds/ads_settings
FUZZ_MAX_LEN_scene_loader := 262144
fuzz:
	bash scripts/deps.sh fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) $(foreach t,$(FUZZ_TARGETS),--target zephra_$(t)_fuzz)
	mkdir -p build/fuzz/artifacts $(foreach t,$(FUZZ_TARGETS),build/fuzz/corpus/$(t))
	set -e; for t in $(FUZZ_TARGETS); do \
	  case $$t in \
	    scene_loader) seeds="$(FUZZ_SEEDS_scene_loader)"; len=$(FUZZ_MAX_LEN_scene_loader) ;; \
	    prefs) seeds="$(FUZZ_SEEDS_prefs)"; len= ;; \
	    scenario_script) seeds="$(FUZZ_SEEDS_scenario_script)"; len= ;; \
	    scene_list) seeds="$(FUZZ_SEEDS_scene_list)"; len= ;; \
	    ads_settings) seeds="$(FUZZ_SEEDS_ads_settings)"; len= ;; \
	  esac; \
	  echo "== $$t"; \
	  ./build/fuzz/zephra_$${t}_fuzz $(FUZZ_LIMIT) $${len:+-max_len=$$len} -dict=fuzz/json.dict \
	    -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1 build/fuzz/corpus/$$t $$seeds; \
	done

# The long runs, under the sanitizers: an hour of game time, 1000 scene reloads, 1000 kills of a saving process.
# Through the asan test preset for its sanitizer options; the hour of play needs more than its 10-minute timeout.
soak: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS) --target zephra_tests
	ZEPHRA_SOAK=1 ZEPHRA_SOAK_KILLS=1000 ctest --preset asan -R '^(Endurance|PrefsCrashTest)\.' --timeout 3600 -V
