# The two commands of the README:
#   make run   build the launcher and start its demo
#   make test  build everything with sanitizers and run every test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps test test-windows build-ci dev bench clean format

deps:
	scripts/install-deps

build-ci: deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)

test: build-ci
	ctest --preset ci -j $(JOBS)
	@if scripts/test-windows --available; then scripts/test-windows; \
	else echo "mingw-w64 or Wine not installed: Windows tests skipped (make test-windows installs them)"; fi

# The Win32 code, cross-compiled and run under Wine.
test-windows:
	scripts/install-deps --windows
	scripts/test-windows

dev: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

bench:
	scripts/install-deps --bench
	$(MAKE) dev
	@echo "brenmoor-bench is at build/dev/bench/brenmoor-bench; see bench/README.md"

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
