# The two everyday commands: `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD?= build-bench
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)

.PHONY: deps configure build test asan-test run bench fuzz clean

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The desktop runs (real X server, window manager and program) come last.
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300 -LE desktop
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 120 -L desktop

asan-test: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVLK_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) --timeout 600

run: build
	VLK_HOME=$(CURDIR)/$(BUILD)/sample-data $(BUILD)/shell/vlk

# Builds the generator and the benchmarks, writes the synthetic testaments once
# into $(BENCH_BUILD)/synthetic (again only when the generator changes) and
# runs the benchmarks; BENCH_ARGS go to Google Benchmark (--benchmark_filter=...).
bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DVLK_BUILD_BENCH=ON -DVLK_BUILD_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@echo "Cores: $$(nproc)"
	$(BENCH_BUILD)/bench/vlk_store_bench $(BENCH_ARGS)
	$(BENCH_BUILD)/bench/vlk_search_bench $(BENCH_ARGS)
	$(BENCH_BUILD)/bench/vlk_render_bench $(BENCH_ARGS)
	$(BENCH_BUILD)/bench/vlk_intlinwin_bench $(BENCH_ARGS)
	$(BENCH_BUILD)/bench/vlk_startup_bench $(BENCH_ARGS)
	$(BENCH_BUILD)/bench/vlk_cview_bench $(BENCH_ARGS)
	$(BENCH_BUILD)/bench/vlk_print_bench $(BENCH_ARGS)
	$(BENCH_BUILD)/bench/vlk_export_bench $(BENCH_ARGS)
	$(BENCH_BUILD)/bench/vlk_edit_bench $(BENCH_ARGS)
	$(BENCH_BUILD)/bench/vlk_tools_bench $(BENCH_ARGS)

# Runs each fuzz target for FUZZ_SECONDS with libFuzzer, ASan and UBSan (needs
# clang, installed here only); never part of make test.
fuzz: deps
	./scripts/install-deps.sh fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLK_FUZZ=ON -DVLK_BUILD_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target vlk_fuzz_all
	./fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
