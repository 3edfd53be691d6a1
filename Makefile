# make run    install what is missing, build optimised, start the game in its game folder
# make test   install, build with AddressSanitizer and UndefinedBehaviorSanitizer, run every test
# make bench  install, build optimised, run the benchmarks

JOBS        ?= $(shell nproc)
RUN_DIR     := build/release
TEST_DIR    := build/test
GAME_DIR    := $(CURDIR)/build/game
CMAKE_GEN   := -G Ninja

.PHONY: all deps run test bench build-release build-test clean

all: build-release

deps:
	@scripts/install-deps

build-release: deps
	@cmake -S . -B $(RUN_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVELMORA_GAME_DIR=$(GAME_DIR) >/dev/null
	@cmake --build $(RUN_DIR) -j $(JOBS) --target velmora game_folder

build-test: deps
	@cmake -S . -B $(TEST_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)

# Without a display the game runs headless on SDL's offscreen driver.
run: build-release
	@cd $(GAME_DIR) && \
	if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ] && [ -z "$$SDL_VIDEODRIVER" ]; then export SDL_VIDEODRIVER=offscreen; fi; \
	exec $(CURDIR)/$(RUN_DIR)/velmora $(ARGS)

test: build-test
	@ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B $(RUN_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVELMORA_GAME_DIR=$(GAME_DIR) >/dev/null
	@cmake --build $(RUN_DIR) -j $(JOBS) --target benchmarks
	@for b in $(RUN_DIR)/Bench/bench_*; do [ -x "$$b" ] || continue; "$$b" || exit 1; done

clean:
	rm -rf build
