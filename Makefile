# Two entry points: `make run` builds and starts the program, `make test` builds and runs every test.
# Both install missing Debian packages first.
BUILD_DIR ?= build
TEST_BUILD_DIR ?= build-test
JOBS ?= $(shell nproc)

.PHONY: deps build run install test test-build bench deb clean

deps:
	@scripts/install-deps

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/telvane-audio-converter

# Puts the program into the desktop's menu: by default for this user (~/.local), or for everyone
# with PREFIX=/usr/local (as root).
PREFIX ?= $(HOME)/.local
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# Tests build separately with AddressSanitizer and UndefinedBehaviorSanitizer.
$(TEST_BUILD_DIR)/build.ninja:
	cmake -S . -B $(TEST_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAC_SANITIZE=ON

test-build: deps $(TEST_BUILD_DIR)/build.ninja
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)

test: test-build
	cd $(TEST_BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	cmake --build $(BUILD_DIR) --target benchmarks
	@for b in $(BUILD_DIR)/bench/bench-*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; echo "== $$b"; "$$b" || exit 1; done

# The Debian package, from a Release build of its own: build-deb/telvane-audio-converter_<version>_<arch>.deb
# (install it with `apt-get install ./build-deb/telvane-audio-converter_*.deb`). Only what the package
# holds is built: CPack's install step skips the build of everything else (tests, benchmarks).
DEB_BUILD_DIR ?= build-deb
deb: deps
	cmake -S . -B $(DEB_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	      -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
	cmake --build $(DEB_BUILD_DIR) -j $(JOBS) --target telvane-audio-converter faac tac_resources tac_icon tac_manual_page
	cd $(DEB_BUILD_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR) $(TEST_BUILD_DIR) $(DEB_BUILD_DIR)
