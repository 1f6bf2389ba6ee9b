# The two commands of the README:
#   make run   build the launcher and start its demo
#   make test  build everything with sanitizers and run every test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps test test-windows build-ci package package-test dev run screenshot translations assets bench fuzz clean format windows

deps:
	scripts/install-deps

build-ci: deps
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS)

# The package test (tests/packaging) checks the packages of package-test;
# ctest alone skips it when there are none.
test: build-ci package-test
	ctest --preset ci -j $(JOBS)
	@if scripts/test-windows --available; then scripts/test-windows; \
	else echo "mingw-w64 or Wine not installed: Windows tests, end-to-end run included, skipped (make test-windows installs them)"; fi
	@if scripts/fuzz --available; then scripts/fuzz --seconds $(CI_FUZZ_SECONDS) --jobs $(JOBS); \
	else echo "clang or its libFuzzer runtime not installed: fuzz targets skipped (make fuzz installs them)"; fi

# Every parser of outside input under libFuzzer with ASan and UBSan, each
# for FUZZ_SECONDS (make test runs each for CI_FUZZ_SECONDS when clang is
# installed, and says it skipped them when not). Findings land
# in build/fuzz/findings/; see fuzz/README.md.
FUZZ_SECONDS ?= 600
CI_FUZZ_SECONDS ?= 10

fuzz:
	scripts/install-deps --fuzz
	scripts/fuzz --seconds $(FUZZ_SECONDS) --jobs $(JOBS)

# The two Debian packages, brenmoor-launcher and brenmoor-publish, from the
# release preset into build/release/packages/. The launcher trusts the
# Ed25519 public keys in TRUSTED_KEYS (base64, separated by ";"; what
# brenmoor-publish keygen prints), or those the release build was configured
# with before; without any, configuring fails and says so.
TRUSTED_KEYS ?=

package: deps
	cmake --preset release -DBRENMOOR_ALLOW_UNSIGNED=OFF \
	  $(if $(TRUSTED_KEYS),-DBRENMOOR_TRUSTED_KEYS='$(TRUSTED_KEYS)')
	cmake --build --preset release -j $(JOBS)
	rm -f build/release/packages/*.deb
	cpack --preset release

# The same packages built without trusted keys, for the package test only, in
# a folder of their own (build/package-test/packages/) so that an unsigned
# launcher is never mistaken for the one to give to players. Their version
# says so too (1.1.0~unsigned.test, which the release 1.1.0 replaces), as do
# the launcher's window title and both programs' --version.
package-test: deps
	cmake --preset package-test
	cmake --build --preset package-test -j $(JOBS)
	rm -f build/package-test/packages/*.deb
	cpack --preset package-test

# The Win32 code, cross-compiled and run under Wine.
test-windows:
	scripts/install-deps --windows
	scripts/test-windows

# The players' Windows launcher: one static Brenmoor-Vantor.exe, a zip of it
# and the installer Brenmoor-Vantor-Setup-<version>.exe in build/windows/dist/,
# cross-built with mingw-w64. SIGN_CERT (a .pfx) and SIGN_PASSWORD_FILE sign
# all of them with Authenticode, with a time stamp from SIGN_TIMESTAMP_URL
# when given (packaging/windows/sign); without SIGN_CERT they are unsigned.
# The first time on a machine it builds the Windows libraries from Debian's
# sources (long, once).
# The release launcher trusts the signing keys in TRUSTED_KEYS (as for make
# package) and refuses to build without; PRESET=dev gives the dev settings
# (loopback addresses, the development key). WINDOWS_CMAKE_ARGS passes
# settings to CMake, e.g. an operator's own addresses (README); with any
# address off this machine the development key is refused, so PRESET=dev
# then needs TRUSTED_KEYS as well.
PRESET ?= release
WINDOWS_CMAKE_ARGS ?=
SIGN_CERT ?=
SIGN_PASSWORD_FILE ?=
SIGN_TIMESTAMP_URL ?=
export SIGN_CERT SIGN_PASSWORD_FILE SIGN_TIMESTAMP_URL

windows:
	scripts/install-deps --windows
	scripts/build-windows-exe --preset $(PRESET) -- -DBRENMOOR_ALLOW_UNSIGNED=OFF \
	  $(if $(TRUSTED_KEYS),-DBRENMOOR_TRUSTED_KEYS='$(TRUSTED_KEYS)') $(WINDOWS_CMAKE_ARGS)

dev: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

# The whole launcher flow on one machine: a demo site published into
# build/demo and served on 127.0.0.1:$(DEMO_PORT), a demo game folder and a
# demo per-user folder, then the launcher from the dev build (scripts/demo).
# Needs a display; on a headless machine prefix QT_QPA_PLATFORM=offscreen or
# use xvfb-run.
DEMO_PORT ?= 8080

run: dev
	scripts/demo --port $(DEMO_PORT)

# PNGs of the window at 1280x800, 1100x700, fitted into a 1280x720 and a
# 1366x768-at-125% screen, and of the review dialog, in each language,
# rendered with Qt's offscreen platform into build/screenshots/<language>/;
# the same again at scale 2.0 (a 4K screen at 200 %) into
# build/screenshots/scale-2.0/.
screenshot: dev
	cmake --build --preset dev --target brenmoor-screenshot -j $(JOBS)
	rm -rf build/screenshots && mkdir -p build/screenshots/appdata build/screenshots/scale-2.0
	APPDATA=$(CURDIR)/build/screenshots/appdata QT_QPA_PLATFORM=offscreen \
	  build/dev/launcher/brenmoor-screenshot build/screenshots
	APPDATA=$(CURDIR)/build/screenshots/appdata QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 \
	  build/dev/launcher/brenmoor-screenshot build/screenshots/scale-2.0

# Refreshes the translation files (launcher/gui/translations/*.ts) from the
# sources with lupdate: new texts appear there unfinished, ready for Qt
# Linguist, and texts the sources no longer have are dropped.
translations: deps
	cmake --preset dev
	cmake --build --preset dev --target update_translations

# Redraws the packaged artwork (banner, logo, icons) into assets/.
assets: dev
	cmake --build --preset dev --target brenmoor-make-assets -j $(JOBS)
	QT_QPA_PLATFORM=offscreen build/dev/launcher/brenmoor-make-assets assets

bench:
	scripts/install-deps --bench
	$(MAKE) dev
	@echo "brenmoor-bench is at build/dev/bench/brenmoor-bench; see bench/README.md"

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
