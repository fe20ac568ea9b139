# `make run` builds and starts plotfinch, `make test` builds the sanitizer build and runs the suite,
# then the fuzz harnesses.
BUILD_DIR ?= build
TEST_BUILD_DIR ?= build-test
FUZZ_BUILD_DIR ?= build-fuzz
# How long each fuzz harness runs; `make fuzz FUZZ_SECONDS=600` for a longer search.
FUZZ_SECONDS ?= 10
JOBS ?= $(shell nproc)

.PHONY: run test fuzz build bench deps deps-test format clean

deps:
	./scripts/install-deps

deps-test:
	./scripts/install-deps --test

build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/bin/plotfinch

test: deps-test
	cmake -S . -B $(TEST_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLOTFINCH_SANITIZE=ON
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)
	ctest --test-dir $(TEST_BUILD_DIR) --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory fuzz

# The harnesses of tests/fuzz need clang's libFuzzer: a small tree of their own, built with clang.
fuzz: deps
	@if command -v clang++ >/dev/null 2>&1; then \
	    cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
	        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOTFINCH_FUZZ=ON \
	        -DPLOTFINCH_FUZZ_SECONDS=$(FUZZ_SECONDS) && \
	    cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target fuzzers && \
	    ctest --test-dir $(FUZZ_BUILD_DIR) --output-on-failure -j $(JOBS); \
	else \
	    echo "clang++ not found: the fuzz harnesses are skipped"; \
	fi

bench: build
	for b in $(BUILD_DIR)/bin/bench_*; do $$b; done

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(TEST_BUILD_DIR) $(FUZZ_BUILD_DIR)
