# mapmerge: `make` builds build/mapmerge (and the tests, when GoogleTest is
# there), `make run` builds only the program and starts it on the demo drive,
# `make test` builds and runs every test. `make install` / `make uninstall`
# (PREFIX, DESTDIR) and `make deb` (MAINTAINER="Name <address>") install and
# package the program. A missing build tool or library is installed first
# with apt-get (as root) by the setup step of the target that needs it.

BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_ARGS ?=
PREFIX     ?= /usr/local
DESTDIR    ?=
MAINTAINER ?=
DEMO_DRIVE := $(CURDIR)/demo/d

# Debian packages the program needs, each with a file that shows it is there.
SETUP_CHECKS := \
  cmake:/usr/bin/cmake \
  ninja-build:/usr/bin/ninja \
  g++:/usr/bin/g++ \
  libiberty-dev:/usr/include/libiberty/demangle.h \
  pkgconf:/usr/bin/pkg-config \
  libcairo2-dev:/usr/include/cairo/cairo.h \
  libpng-dev:/usr/include/png.h \
  nettle-dev:/usr/include/nettle/sha2.h \
  fonts-ipafont-gothic:/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf \
  fonts-dejavu-core:/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
  gettext:/usr/bin/msgfmt

# What the tests and the benchmarks need besides: `make test` and `make bench`
# install these.
TEST_SETUP_CHECKS := \
  libgtest-dev:/usr/include/gtest/gtest.h \
  libgmock-dev:/usr/include/gmock/gmock.h \
  libbenchmark-dev:/usr/include/benchmark/benchmark.h \
  groff-base:/usr/bin/groff \
  man-db:/usr/bin/man \
  desktop-file-utils:/usr/bin/desktop-file-validate \
  poppler-utils:/usr/bin/pdfinfo \
  python3-pandas:/usr/lib/python3/dist-packages/pandas/__init__.py

# `make deb` finds the package's library dependencies with dpkg-shlibdeps.
DEB_SETUP_CHECKS := dpkg-dev:/usr/bin/dpkg-shlibdeps
# Debian's package checker: `make deb` runs it when it is there; CI installs it.
LINTIAN_SETUP_CHECKS := lintian:/usr/bin/lintian

# The fuzz targets need clang with its libFuzzer and sanitizer runtimes.
FUZZ_BUILD ?= build-fuzz
FUZZ_SETUP_CHECKS := \
  clang:/usr/bin/clang++ \
  libclang-rt-14-dev:/usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a
VALGRIND_SETUP_CHECKS := valgrind:/usr/bin/valgrind
# The Windows build (MinGW-w64), its tests under Wine with GoogleTest built
# from Debian's sources, and its installer (NSIS) and zip.
WINDOWS_SETUP_CHECKS := \
  cmake:/usr/bin/cmake \
  ninja-build:/usr/bin/ninja \
  g++-mingw-w64-x86-64-posix:/usr/bin/x86_64-w64-mingw32-g++-posix \
  gettext:/usr/bin/msgfmt
WINDOWS_TEST_SETUP_CHECKS := \
  wine64:/usr/lib/wine/wine64 \
  googletest:/usr/src/googletest/CMakeLists.txt \
  python3:/usr/bin/python3 \
  locales:/usr/share/i18n/locales/ja_JP
WINDOWS_PACKAGE_SETUP_CHECKS := \
  nsis:/usr/bin/makensis \
  zip:/usr/bin/zip
SETUP_CHECKS_setup := $(SETUP_CHECKS)
SETUP_CHECKS_setup-test := $(TEST_SETUP_CHECKS)
SETUP_CHECKS_setup-deb := $(DEB_SETUP_CHECKS)
SETUP_CHECKS_setup-lintian := $(LINTIAN_SETUP_CHECKS)
SETUP_CHECKS_setup-fuzz := $(FUZZ_SETUP_CHECKS)
SETUP_CHECKS_setup-valgrind := $(VALGRIND_SETUP_CHECKS)
SETUP_CHECKS_setup-windows := $(WINDOWS_SETUP_CHECKS)
SETUP_CHECKS_setup-windows-test := $(WINDOWS_TEST_SETUP_CHECKS)
SETUP_CHECKS_setup-windows-package := $(WINDOWS_PACKAGE_SETUP_CHECKS)
WINDOWS_BUILD ?= build-windows
FUZZ_TARGETS := $(basename $(notdir $(wildcard fuzz/*_fuzz.cpp)))

.PHONY: all build program run test test-build setup setup-test setup-deb setup-lintian setup-fuzz \
  setup-valgrind fuzz valgrind bench install uninstall deb format format-check clean \
  setup-windows setup-windows-test setup-windows-package windows windows-test windows-package

all: build

setup setup-test setup-deb setup-lintian setup-fuzz setup-valgrind setup-windows setup-windows-test \
  setup-windows-package:
	@missing=""; \
	for check in $(SETUP_CHECKS_$@); do \
	  pkg=$${check%%:*}; file=$${check#*:}; \
	  [ -e "$$file" ] || missing="$$missing $$pkg"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "setup: installing$$missing"; \
	  if [ "$$(id -u)" -ne 0 ]; then \
	    echo "setup: run 'sudo apt-get install$$missing' (or make as root)" >&2; exit 1; \
	  fi; \
	  DEBIAN_FRONTEND=noninteractive apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing </dev/null; \
	fi

$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS)

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD)

# The program alone, without the tests.
program: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) --target mapmerge mapmerge-plot

run: program
	@MAPMERGE_DRIVE_D="$${MAPMERGE_DRIVE_D:-$(DEMO_DRIVE)}" ./$(BUILD)/mapmerge

# Everything with the tests: a build folder configured while the tests'
# packages were missing is configured again to find them.
test-build: setup setup-test $(BUILD)/build.ninja
	@grep -qx 'MAPMERGE_TEST_TOOLS:INTERNAL=ON' $(BUILD)/CMakeCache.txt || cmake $(BUILD)
	cmake --build $(BUILD)

test: test-build
	ctest --test-dir $(BUILD) --output-on-failure -j2

install: program
	DESTDIR="$(DESTDIR)" tools/install $(BUILD) "$(PREFIX)"

uninstall: program
	DESTDIR="$(DESTDIR)" tools/uninstall $(BUILD) "$(PREFIX)"

# The package, then Debian's checker on it: an error or a warning fails.
deb: program setup-deb
	rm -f $(BUILD)/mapmerge_*.deb
	cd $(BUILD) && MAINTAINER="$(MAINTAINER)" cpack -G DEB
	@if command -v lintian >/dev/null; then \
	  echo "lintian --allow-root -I --fail-on error,warning $$(ls $(BUILD)/mapmerge_*.deb)"; \
	  lintian --allow-root -I --fail-on error,warning $(BUILD)/mapmerge_*.deb; \
	else \
	  echo "deb: lintian is not installed, so the package is not checked (make setup-lintian)"; \
	fi

# The fuzz targets, in their own build folder: build-fuzz/<name>_fuzz.
fuzz: setup setup-fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMAPMERGE_FUZZ=ON $(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) --target $(FUZZ_TARGETS)

# A whole scripted merge under valgrind.
valgrind: build setup-valgrind
	bash tests/valgrind_run.sh $(BUILD)/mapmerge

# mapmerge.exe for Windows x64, cross-built with MinGW-w64 into build-windows/.
$(WINDOWS_BUILD)/build.ninja: | setup-windows
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DMAPMERGE_WERROR=ON

windows: setup-windows $(WINDOWS_BUILD)/build.ninja
	cmake --build $(WINDOWS_BUILD) --target mapmerge

# The Windows build under Wine, in a prefix of its own below build-windows/:
# its unit tests, the differential against the Linux build, and the
# Windows-only cases (tests/windows/).
windows-test: windows setup-windows-test program
	cmake --build $(WINDOWS_BUILD) --target windows_unit_tests windows_fault_program hold_file
	bash tests/windows/run.sh $(WINDOWS_BUILD) $(BUILD)

# The zip and the installer of the Windows build, the installer tried under Wine.
windows-package: windows setup-windows-package setup-windows-test program
	bash packaging/windows/package.sh $(WINDOWS_BUILD) $(BUILD)

bench: test-build
	cmake --build $(BUILD) --target reader_bench
	bash bench/hot_path.sh $(BUILD)/mapmerge $(BUILD)
	bash bench/whole_run.sh $(BUILD)/mapmerge $(BUILD)/reader_bench
	bash bench/plot_run.sh $(BUILD)/mapmerge
	bash bench/merge_run.sh $(BUILD)/mapmerge
	bash bench/check_folder.sh $(BUILD)/mapmerge

FORMATTED = $$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.c' 'bench/*.cpp' 'fuzz/*.cpp' 'fuzz/*.h')

format:
	clang-format -i $(FORMATTED)

format-check:
	clang-format --dry-run --Werror $(FORMATTED)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)
