# Thin front over the CMake presets; every target installs what is missing first.
FUZZ_SECONDS ?= 20

# One step at a time, also under `make -j`: the install must be over before
# any build starts, and each build already keeps every core busy.
.NOTPARALLEL:

.PHONY: all deps build run test test-default test-sanitize test-fuzz test-windows windows windows-build bench verify clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset default
	cmake --build --preset default

run: build
	scripts/run-window build/default

test: test-default test-sanitize test-fuzz test-windows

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
windows-build: deps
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
