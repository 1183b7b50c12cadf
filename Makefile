# The two entry points of a fresh Debian machine: `make run` and `make test`.
# Both install the Debian packages they need first.

BUILD ?= build
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
FUZZ_SECONDS ?= 20
JOBS ?= $(shell nproc)

.PHONY: deps build run test fuzz tsan bench clean

deps:
	scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

# The main job: installs plok.clap where Linux hosts look for CLAP plug-ins, renders the default
# settings to a MIDI file as the export would, and plays them in plok-host for four bars with a
# key held, writing what the plug-in played to plok-played.mid.
CLAP_DIR ?= $(HOME)/.clap

run: build
	install -D -m 0755 $(BUILD)/src/plugin/plok.clap $(CLAP_DIR)/plok.clap
	@echo "installed $(CLAP_DIR)/plok.clap"
	@printf "the pattern of the first loop: "; $(BUILD)/tools/plok pattern
	$(BUILD)/tools/plok render
	$(BUILD)/tools/plok-host/plok-host $(CLAP_DIR)/plok.clap --hold 38 --beats 16 -o plok-played.mid

# Fuzz and the threads first so that the test runner's summary is the last thing printed.
test: build fuzz tsan
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# Every fuzz target for FUZZ_SECONDS, under AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DPLOK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	fuzz/run.sh $(FUZZ_BUILD)/fuzz $(FUZZ_SECONDS)

# The plug-in's threads under ThreadSanitizer: audio blocks while the main thread loads states,
# exports and sends editor messages.
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DPLOK_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(TSAN_BUILD) -j$(JOBS) --target threads_test
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/threads/threads_test

bench: build
	for b in $(BUILD)/bench/plok-bench*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(TSAN_BUILD)
