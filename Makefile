# Two entry points: `make run` and `make test`. Both install what is missing
# (Debian packages), configure and build; then they start the application or
# run every test.
#   make test-asan      the whole suite under AddressSanitizer and UBSan
#   make test-release   the whole suite in a Release build (-O3, no asserts)
#   make format-check   clang-format dry run over the tracked C++ sources
#   make fuzz           every libFuzzer harness for FUZZ_SECONDS (default 60)
#   make fuzz-coverage  line coverage of tools/crypt/ by the fuzzing corpus
#   make package        the Debian package; make package-check also checks it
# VORNIK_WERROR=ON turns compiler warnings into errors (CI does).
BUILD_DIR ?= build
ASAN_BUILD_DIR ?= build-asan
RELEASE_BUILD_DIR ?= build-release
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
VORNIK_WERROR ?= OFF
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNIK_WERROR=$(VORNIK_WERROR)

.PHONY: run test build configure deps clean install test-asan build-asan format-check \
	test-release build-release \
	fuzz build-fuzz fuzz-coverage \
	package package-check

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/vornik

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The window tests' Wayland copies run in the usual build only (README.md,
# "The two commands", says why).
build-asan: deps
	cmake -S . -B $(ASAN_BUILD_DIR) $(CMAKE_FLAGS) -DVORNIK_SANITIZE=ON -DVORNIK_WAYLAND_TESTS=OFF
	cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)

test-asan: build-asan
	bash scripts/run-sanitized-tests.sh $(ASAN_BUILD_DIR) $(JOBS)

# The same sources at the highest optimisation, where undefined behaviour that
# the usual build gets away with (reading an empty optional, say) shows.
build-release: deps
	cmake -S . -B $(RELEASE_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DVORNIK_WERROR=$(VORNIK_WERROR) \
	  -DVORNIK_WAYLAND_TESTS=OFF
	cmake --build $(RELEASE_BUILD_DIR) -j $(JOBS)

test-release: build-release
	cd $(RELEASE_BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

build-fuzz: deps
	cmake -S . -B $(FUZZ_BUILD_DIR) $(CMAKE_FLAGS) -DCMAKE_CXX_COMPILER=clang++ -DVORNIK_FUZZ=ON
	cmake --build $(FUZZ_BUILD_DIR) --target vornik_fuzzers -j $(JOBS)

fuzz: build-fuzz
	bash scripts/run-fuzzers.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

fuzz-coverage: deps
	bash scripts/fuzz-coverage.sh $(FUZZ_BUILD_DIR)/fuzz-corpus build-fuzz-coverage $(JOBS)

format-check: deps
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run --Werror

install: build
	cmake --install $(BUILD_DIR) --prefix $(or $(PREFIX),/usr/local)

# The Debian package, vornik_<version>_<arch>.deb in $(BUILD_DIR).
package: build
	cmake --build $(BUILD_DIR) --target package

# Builds the package in a throwaway folder, runs lintian on it, unpacks it and
# checks what it installs.
package-check: build
	bash scripts/check-package.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) $(RELEASE_BUILD_DIR) $(FUZZ_BUILD_DIR) build-fuzz-coverage
