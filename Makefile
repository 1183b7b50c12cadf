# The two entry points of a fresh Debian machine: `make run` and `make test`.
# Both install the Debian packages they need first.

BUILD ?= build
RELEASE_BUILD ?= build-release
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
LSAN_BUILD ?= build-lsan
SOAK_MINUTES ?= 30
SOAK_CYCLES ?= 500
FUZZ_SECONDS ?= 20
JOBS ?= $(shell nproc)

# Warnings are errors in the builds of `make test` only: a user's or packager's compiler may
# warn about more than ours.
WERROR ?= OFF
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOK_WERROR=$(WERROR)

# The project's own C++ sources, for the format check.
SOURCES = $(shell find src tools tests bench fuzz -name '*.cpp' -o -name '*.h')

.PHONY: deps build run test release format-check layer-check fuzz tsan bench soak clean

deps:
	scripts/install-deps.sh

build: deps
	$(CONFIGURE)
	cmake --build $(BUILD) -j$(JOBS)

# The main job: installs plok.clap where Linux hosts look for CLAP plug-ins, renders the default
# settings to a MIDI file as the export would, and plays them in plok-host for four bars with a
# key held, writing what the plug-in played to plok-played.mid. Both files go to RUN_DIR, in the
# build folder, so the checkout stays as it was.
CLAP_DIR ?= $(HOME)/.clap
RUN_DIR ?= $(BUILD)/run

run: deps
	$(CONFIGURE)
	cmake --build $(BUILD) -j$(JOBS) --target plok plok_clap plok-host
	install -D -m 0755 $(BUILD)/src/plugin/plok.clap $(CLAP_DIR)/plok.clap
	@echo "installed $(CLAP_DIR)/plok.clap"
	@printf "the pattern of the first loop: "; $(BUILD)/tools/plok pattern
	mkdir -p $(RUN_DIR)
	cd $(RUN_DIR) && $(abspath $(BUILD))/tools/plok render
	$(BUILD)/tools/plok-host/plok-host $(CLAP_DIR)/plok.clap --hold 38 --beats 16 \
	    -o $(RUN_DIR)/plok-played.mid
	@echo "the MIDI files are in $(abspath $(RUN_DIR))/"

# The format, the layers and the Release build first, then fuzz and the threads, so that the test
# runner's summary is the last thing printed. Every build here treats warnings as errors.
test: WERROR = ON
test: format-check layer-check release fuzz tsan build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The Release build of the programs and the plug-in, warning-free like the others (the
# optimiser sees more and warns about more).
release: deps
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DPLOK_WERROR=ON
	cmake --build $(RELEASE_BUILD) -j$(JOBS)

# Every source formatted as .clang-format says.
format-check: deps
	@echo "clang-format --dry-run --Werror: $(words $(SOURCES)) sources"
	@clang-format --dry-run --Werror $(SOURCES)

# Every include of src/ and tools/ within what src/README.md allows its layer.
layer-check:
	scripts/check-layers.sh

# Every fuzz target for FUZZ_SECONDS, under AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DPLOK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOK_WERROR=ON \
	      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	fuzz/run.sh $(FUZZ_BUILD)/fuzz $(FUZZ_SECONDS)

# The plug-in's threads under ThreadSanitizer: audio blocks while the main thread loads states,
# exports and sends editor messages; audio blocks while the editor, open on a private Xvfb
# server, runs on the descriptors the host serves; the drag-out tests, the drag on its own
# thread; and the text field's tests, the copied text served from its own thread.
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DPLOK_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOK_WERROR=ON
	cmake --build $(TSAN_BUILD) -j$(JOBS) --target threads_test editor_threads_test \
	    drag_threads_test clipboard_threads_test
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/threads/threads_test
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/threads/editor_threads_test
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/threads/drag_threads_test
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/threads/clipboard_threads_test

# Every benchmark program (plok-bench, plok-ui-bench, ...); the first that fails stops the run.
bench: build
	set -e; for b in $(BUILD)/bench/plok-*bench; do echo "== $$b"; "$$b"; done

# Hours without a leak (not part of make test): plok-soak has plok-host play the plug-in for
# SOAK_MINUTES with its editor open on a private Xvfb server, a parameter changed every block and
# a program change every loop, then cycle the editor SOAK_CYCLES times, and samples its memory,
# descriptors and X resources every minute. Then the same cycles in a build of the plug-in and
# plok-host under AddressSanitizer, whose leak checker must report nothing. That run's X server
# has no MIT-SHM: cairo 1.16 sends large images through shared memory and leaks 32 bytes of its
# own bookkeeping for every X connection that did (every editor opened), outside our code.
SOAK_TARGETS = plok_clap plok-host plok-soak

soak: deps
	$(CONFIGURE)
	cmake --build $(BUILD) -j$(JOBS) --target $(SOAK_TARGETS)
	$(BUILD)/tools/plok-soak --minutes $(SOAK_MINUTES) --cycles $(SOAK_CYCLES) \
	    $(BUILD)/tools/plok-host/plok-host $(BUILD)/src/plugin/plok.clap
	cmake -S . -B $(LSAN_BUILD) -DPLOK_ASAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOK_WERROR=ON
	cmake --build $(LSAN_BUILD) -j$(JOBS) --target $(SOAK_TARGETS)
	ASAN_OPTIONS=detect_leaks=1 $(LSAN_BUILD)/tools/plok-soak --minutes 0 --without-shm \
	    --cycles $(SOAK_CYCLES) $(LSAN_BUILD)/tools/plok-host/plok-host $(LSAN_BUILD)/src/plugin/plok.clap

clean:
	rm -rf $(BUILD) $(RELEASE_BUILD) $(FUZZ_BUILD) $(TSAN_BUILD) $(LSAN_BUILD)
