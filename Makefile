# make play: install what is missing, build the release game and open it in a window.
# make test: install what is missing, build with sanitizers and warnings as errors, run every test.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps play test build-release build-test bench format clean

deps:
	@scripts/install-deps.sh

build-release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-test: deps
	cmake --preset test
	cmake --build --preset test -j $(JOBS)

play: build-release
	scripts/play.sh $(ARGS)

test: build-test
	ctest --preset test -j $(JOBS)

bench: build-release
	scripts/run-benchmarks.sh

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	rm -rf build
