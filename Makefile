# Thin front over the CMake presets; every target installs what is missing first.
FUZZ_SECONDS ?= 20

.PHONY: all deps build run test test-default test-sanitize test-fuzz bench verify clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset default
	cmake --build --preset default

run: build
	scripts/run-window build/default

test: deps test-default test-sanitize test-fuzz

test-default:
	cmake --preset default
	cmake --build --preset default
	ctest --preset default

test-sanitize:
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize

test-fuzz:
	cmake --preset fuzz
	cmake --build --preset fuzz
	scripts/run-fuzz build/fuzz $(FUZZ_SECONDS)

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
