# Thin front over the CMake presets; every target installs what is missing first.
FUZZ_SECONDS ?= 20

.PHONY: all deps build run test test-default test-sanitize test-fuzz bench clean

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

clean:
	rm -rf build
