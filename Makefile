# The two entry points of a fresh Debian machine: `make run` and `make test`.
# Both install the Debian packages they need first.

BUILD ?= build
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
JOBS ?= $(shell nproc)

.PHONY: deps build run test fuzz bench clean

deps:
	scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

# The main job.
run: build
	$(BUILD)/tools/plok library

# Fuzz first so that the test runner's summary is the last thing printed.
test: build fuzz
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# Every fuzz target for FUZZ_SECONDS, under AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DPLOK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	fuzz/run.sh $(FUZZ_BUILD)/fuzz $(FUZZ_SECONDS)

bench: build
	for b in $(BUILD)/bench/plok-bench*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
