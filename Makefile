# `make` builds build/pennwise; `make run` starts it in run/; `make test`
# builds and runs every test (plain and sanitized builds, then the
# real-terminal tests in tmux, then a short run of every fuzz target). The
# test targets build with warnings as errors.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all strict run test unit asan terminal fuzz bench clean

all:
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build -j $(JOBS)

strict:
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPENNWISE_WERROR=ON >/dev/null
	@cmake --build build -j $(JOBS)

run: all
	@mkdir -p run
	@cd run && ../build/pennwise $(ARGS)

unit: strict
	@cd build && ctest --output-on-failure -j $(JOBS)

asan:
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPENNWISE_SANITIZE=ON -DPENNWISE_WERROR=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

terminal: strict
	@tests/terminal/run-all.sh build/pennwise

# Every fuzz target (clang, libFuzzer, ASan, UBSan) for FUZZ_SECONDS each,
# all at once; tools/fuzz-long runs them for longer.
FUZZ_SECONDS ?= 30
fuzz:
	@tools/ensure-packages.sh test
	@tools/fuzz-long $(FUZZ_SECONDS)

test: unit asan terminal fuzz

bench:
	@tools/ensure-packages.sh build bench
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPENNWISE_BENCH=ON -DPENNWISE_TESTS=OFF >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@build-bench/pennwise_bench
	@bench/compare-peers.py build-bench

clean:
	rm -rf build build-asan build-bench build-fuzz
