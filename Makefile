# Thin front over the CMake presets; every target installs what is missing first.
FUZZ_SECONDS ?= 20

# One step at a time, also under `make -j`: the install must be over before
# any build starts, and each build already keeps every core busy.
.NOTPARALLEL:

.PHONY: all deps build run test test-busy test-default test-sanitize test-fuzz test-windows windows windows-build bench verify clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset default
	cmake --build --preset default

run: build
	scripts/run-window build/default

# Every step runs, also after one has failed; the summary at the end gives
# each step's result and time (the installs' too), and `make test` fails
# when any step failed.
TEST_STEPS := deps test-default test-sanitize test-fuzz test-windows test-web
BUSY_WORKERS ?= 4

test:
	@MAKE="$(MAKE)" scripts/run-test-steps $(TEST_STEPS)

# `make test` on a busy machine: BUSY_WORKERS CPU-bound workers of stress-ng
# (installed when missing) beside it, stopped when it ends.
test-busy: deps
	@scripts/run-under-load $(BUSY_WORKERS) $(MAKE) --no-print-directory test

test-default: deps
	cmake --preset default
	cmake --build --preset default
	ctest --preset default

test-sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize

test-fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	scripts/run-fuzz build/fuzz $(FUZZ_SECONDS)

# Windows: kavrino.exe and kavrino-cli.exe cross-built with mingw-w64, the
# installer and the portable zip; the tests run them under wine.
# The packages hold the one-file page, which the web build makes; only the
# page itself is built here, not the page tests' npm packages.
windows-build: web-page
	cmake --preset windows
	cmake --build --preset windows
	cmake --build --preset windows --target package

windows: windows-build
	@echo
	@echo "Windows programs and packages (build/windows):"
	@ls -1 build/windows/app/win32/kavrino.exe build/windows/cli/kavrino-cli.exe 2>/dev/null | sed 's/^/  /'
	@ls -1 build/windows/packages/*.exe build/windows/packages/*.zip | sed 's/^/  /'

test-windows: windows-build
	ctest --preset windows

bench: deps
	cmake --preset bench
	cmake --build --preset bench
	scripts/run-bench build/bench

# kavrino-cli's fast columns against the window's conversions for every card
# value; takes a long while on all cores, so it is not part of `make test`.
verify: deps
	cmake --preset default
	cmake --build --preset default --target cli_exhaustive_check
	build/default/tests/cli/cli_exhaustive_check

clean:
	rm -rf build

# ---- The browser build (web/): the page over the wasm core, and its tests ----
# Debian's emscripten and chromium come with `deps`; npm (for the page tests'
# playwright-core) is Debian's unless the machine's node brings its own.
WEB_BUILD := build/web
WEB_SITE := $(WEB_BUILD)/web/site
WEB_PORT ?= 8000
WEB_SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: web-deps web-build web-page web serve-web test-web bench-web

web-deps: deps
	@command -v npm >/dev/null 2>&1 || DEBIAN_FRONTEND=noninteractive $(WEB_SUDO) apt-get install -y --no-install-recommends npm

web-build: web-deps
	cmake --preset web
	cmake --build --preset web

# Configuring the web preset finds npm (for the page tests' packages), also
# when only the page is built, as the Windows packages need it.
web-page: web-deps
	cmake --preset web
	cmake --build --preset web --target kavrino_one_file

web: web-build
	@echo
	@echo "The page (build/web):"
	@echo "  site folder:   $(WEB_SITE)/"
	@ls -1 $(WEB_BUILD)/web/kavrino-web.zip 2>/dev/null | sed 's/^/  zip:           /'
	@ls -1 $(WEB_BUILD)/web/kavrino.html 2>/dev/null | sed 's/^/  one-file page: /'

serve-web: web
	@echo "Serving $(WEB_SITE) on http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops)"
	cd $(WEB_SITE) && python3 -m http.server --bind 127.0.0.1 $(WEB_PORT)

# The core's, the window rules' and kavrino-cli's tests under node, the wasm
# kavrino-cli against the native one (built here by the default preset), the
# page in chromium.
test-web: web-build
	cmake --preset default
	cmake --build --preset default --target kavrino-cli
	ctest --preset web

# The page's start-up and batch speed against their baselines, in one run.
bench-web: web-build
	cmake --preset default
	cmake --build --preset default --target kavrino-cli
	NODE_PATH=$(WEB_BUILD)/tests/web/npm/node_modules KAVRINO_WEB_SITE=$(CURDIR)/$(WEB_SITE) \
	    KAVRINO_NATIVE_CLI=$(CURDIR)/build/default/cli/kavrino-cli node bench/web/page-bench.cjs
