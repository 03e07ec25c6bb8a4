# qzd: `make run` starts the desktop app, `make test` runs every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test bench covers covers-report package clean san-configure san-build san-test fuzz

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Starts the app in portable mode: the application folder is the build's bin folder.
run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display: starting qzd under xvfb-run" >&2; \
	  xvfb-run -a -s "-screen 0 1600x1000x24" $(BUILD_DIR)/gui/qzd; \
	else \
	  $(BUILD_DIR)/gui/qzd; \
	fi

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	@for b in $(BUILD_DIR)/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

# Regenerates the shipped cover tables (slow; not part of the build).
covers: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target covergen
	@$(BUILD_DIR)/tools/covergen/covergen --out data/Matrix --report tools/covergen/RESULTS.md
	@cat tools/covergen/RESULTS.md

# Rewrites the report of the shipped cover tables (tools/covergen/RESULTS.md) without searching:
# the tables stay as they are.
covers-report: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target covergen
	@$(BUILD_DIR)/tools/covergen/covergen --report-only --out data/Matrix --report tools/covergen/RESULTS.md

# The Debian package (build/qzd_<version>_<arch>.deb) with both programs, the shipped data, the
# desktop entry and the manual page of qzd-cli.
package: build
	@cd $(BUILD_DIR) && cpack -G DEB
	@ls -l $(BUILD_DIR)/qzd_*.deb

# The checked tree: core, CLI, plug-ins and their tests built by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, plus the fuzz harnesses (no desktop app, no benchmarks).
SAN_DIR ?= build-san
# A long fuzzing run may use a faster tree without AddressSanitizer, e.g.
# `make fuzz SAN_DIR=build-fuzz SAN_SANITIZERS=undefined FUZZ_SECONDS=3600`, and then replay the
# grown corpora in the checked tree (`build-san/fuzz/fuzz_<name> -runs=0 <corpus folders>`).
SAN_SANITIZERS ?= address,undefined
FUZZ_SECONDS ?= 60
SAN_ENV = ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:check_initialization_order=1 \
          UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

san-configure: deps
	@CC=clang CXX=clang++ cmake -S . -B $(SAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DQZD_SANITIZE=ON \
	  -DQZD_SANITIZERS=$(SAN_SANITIZERS) -DQZD_BUILD_GUI=OFF -DQZD_BUILD_BENCH=OFF $(CMAKE_FLAGS) >/dev/null

san-build: san-configure
	@cmake --build $(SAN_DIR) -j $(JOBS)

# Every test of the checked tree; the fuzz harnesses are tests there too (a few seconds each, so
# that none of them rots).
san-test: san-build
	@cd $(SAN_DIR) && $(SAN_ENV) ctest --output-on-failure -j $(JOBS)

# Each harness for FUZZ_SECONDS (seeds in fuzz/corpus/<name>/, new inputs and crashers in
# $(SAN_DIR)/fuzz/work/<name>/).
fuzz: san-build
	@set -e; for h in $(SAN_DIR)/fuzz/fuzz_*; do \
	  n=$${h##*/fuzz_}; echo "== $$n ($(FUZZ_SECONDS) s)"; \
	  mkdir -p $(SAN_DIR)/fuzz/work/$$n; log=$(SAN_DIR)/fuzz/work/$$n/last.log; \
	  $(SAN_ENV) fuzz/run-fuzzer.sh $$h fuzz/corpus/$$n $(SAN_DIR)/fuzz/work/$$n $(FUZZ_SECONDS) >$$log 2>&1 \
	    || { tail -n 60 $$log; exit 1; }; \
	  grep -E 'stat::number_of_executed_units|Done [0-9]+ runs' $$log; \
	done

clean:
	@rm -rf $(BUILD_DIR) $(SAN_DIR)
