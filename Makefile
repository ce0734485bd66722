# make run   : set up, build (Release) and start the controller on the shipped simulated machine
# make run-two-channel : the same on the two-channel machine (a rotary table on ISO 2)
# make test  : set up, build with sanitizers (warnings are errors) and run every test
# make tsan  : build with ThreadSanitizer and run every test (before landing thread changes)
# make tsan-machine : the running controller under ThreadSanitizer, programs and servers busy for minutes
# make bench : build and run the benchmarks (Release)
# make release-check : the Release build of the program with warnings as errors
JOBS ?= $(shell nproc)
# Most test programs wait on their threads' hand-overs more than they compute: two per core
# keeps the cores busy (and is the load every test must stand).
TEST_JOBS ?= $(shell echo $$(( 2 * $(JOBS) )))
ROOT ?= $(CURDIR)/machine
# The two-channel machine's root, made by scripts/two_channel_root.sh at its first start.
ROOT2 ?= $(CURDIR)/machine-two-channel
# The window where a display is available, else headless; DISPLAY_BACKEND=none forces headless.
DISPLAY_BACKEND ?= $(if $(DISPLAY)$(WAYLAND_DISPLAY),sdl,none)

.PHONY: setup run run-two-channel build test tsan tsan-machine bench release-check clean

setup:
	@bash scripts/setup.sh

build: setup
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCNC_TESTS=OFF
	cmake --build build/release -j $(JOBS)

# In the terminal's foreground in a process group of its own: Ctrl-C reaches the controller
# alone, and make takes its exit status (0 after a clean stop) instead of an interrupt.
run: build
	@scripts/run_in_foreground.sh ./build/release/app/cnc --root "$(ROOT)" --display $(DISPLAY_BACKEND)

run-two-channel: build
	@bash scripts/two_channel_root.sh "$(ROOT2)"
	@scripts/run_in_foreground.sh ./build/release/app/cnc --root "$(ROOT2)" --display $(DISPLAY_BACKEND)

# The benchmarks are built too: the suite runs each once at its smallest size (bench_smoke).
test: setup
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCNC_SANITIZE=ON -DCNC_WERROR=ON -DCNC_BENCH=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure -j $(TEST_JOBS)

tsan: setup
	cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCNC_TSAN=ON
	cmake --build build/tsan -j $(JOBS)
	cd build/tsan && TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 $(TSAN_EXTRA)" ctest --output-on-failure -j $(JOBS)

tsan-machine: setup
	JOBS=$(JOBS) bash scripts/tsan_machine.sh

bench: setup
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCNC_TESTS=OFF -DCNC_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	bench/run_benches.sh build/bench/bench

# The optimiser's analyses find warnings that the Debug build of `make test` does not see.
release-check: setup
	cmake -S . -B build/release-check -G Ninja -DCMAKE_BUILD_TYPE=Release -DCNC_TESTS=OFF -DCNC_WERROR=ON
	cmake --build build/release-check -j $(JOBS)

clean:
	rm -rf build
