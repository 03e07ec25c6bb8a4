# qzd: `make run` starts the desktop app, `make test` runs every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test bench covers package clean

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

# The Debian package (build/qzd_<version>_<arch>.deb) with both programs, the shipped data, the
# desktop entry and the manual page of qzd-cli.
package: build
	@cd $(BUILD_DIR) && cpack -G DEB
	@ls -l $(BUILD_DIR)/qzd_*.deb

clean:
	@rm -rf $(BUILD_DIR)
