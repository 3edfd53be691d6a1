# make run    install what is missing, build optimised, start the game in its game folder
# make test   install, build with AddressSanitizer and UndefinedBehaviorSanitizer, run every test
# make bench  install, build optimised, run the benchmarks
# make fuzz   install, build the libFuzzer targets with clang, run each for FUZZ_SECONDS
# make fuzz-seeds  write the seed corpora of Fuzz/corpus/ anew with the project's writers

JOBS        ?= $(shell nproc)
RUN_DIR     := build/release
TEST_DIR    := build/test
GAME_DIR    := $(CURDIR)/build/game
FUZZ_DIR    := build/fuzz
CMAKE_GEN   := -G Ninja
# Seconds each fuzz target runs in `make fuzz`, and under `make test` after its corpus.
FUZZ_SECONDS      ?= 60
FUZZ_TEST_SECONDS ?= 5

.PHONY: all deps run test bench fuzz fuzz-seeds build-release build-test build-fuzz clean

all: build-release

deps:
	@scripts/install-deps

build-release: deps
	@cmake -S . -B $(RUN_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVELMORA_GAME_DIR=$(GAME_DIR) >/dev/null
	@cmake --build $(RUN_DIR) -j $(JOBS) --target velmora game_folder

build-test: deps
	@cmake -S . -B $(TEST_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)

# The fuzz build: the libraries and Fuzz/ only, with clang and its fuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer.
build-fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang-14 \
		-DCMAKE_CXX_COMPILER=clang++-14 -DVELMORA_FUZZ=ON -DVELMORA_FUZZ_TEST_SECONDS=$(FUZZ_TEST_SECONDS) >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)

# Without a display the game runs headless on SDL's offscreen driver.
run: build-release
	@cd $(GAME_DIR) && \
	if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ] && [ -z "$$SDL_VIDEODRIVER" ]; then export SDL_VIDEODRIVER=offscreen; fi; \
	exec $(CURDIR)/$(RUN_DIR)/velmora $(ARGS)

# Every test, then every fuzz target over its corpus and a few seconds more.
test: build-test build-fuzz
	@ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)
	@ctest --test-dir $(FUZZ_DIR) --output-on-failure -j $(JOBS)

fuzz: build-fuzz
	@scripts/fuzz $(FUZZ_DIR) $(FUZZ_SECONDS) $(JOBS)

fuzz-seeds: build-fuzz
	@$(FUZZ_DIR)/Fuzz/fuzz_seeds Fuzz/corpus

bench: deps
	@cmake -S . -B $(RUN_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVELMORA_GAME_DIR=$(GAME_DIR) >/dev/null
	@cmake --build $(RUN_DIR) -j $(JOBS) --target benchmarks
	@for b in $(RUN_DIR)/Bench/bench_*; do [ -x "$$b" ] || continue; "$$b" || exit 1; done

clean:
	rm -rf build
