# mapmerge: `make` builds build/mapmerge and the tests, `make run` builds only
# the program and starts it on the demo drive, `make test` builds and runs
# every test. `make install` / `make uninstall` (PREFIX, DESTDIR) and
# `make deb` install and package the program. A missing build tool or library
# is installed first with apt-get (as root) by the setup step.

BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_ARGS ?=
PREFIX     ?= /usr/local
DESTDIR    ?=
DEMO_DRIVE := $(CURDIR)/demo/d

# Debian packages the build needs, each with a file that shows it is there.
SETUP_CHECKS := \
  cmake:/usr/bin/cmake \
  ninja-build:/usr/bin/ninja \
  g++:/usr/bin/g++ \
  libiberty-dev:/usr/include/libiberty/demangle.h \
  libgtest-dev:/usr/include/gtest/gtest.h \
  libgmock-dev:/usr/include/gmock/gmock.h \
  libbenchmark-dev:/usr/include/benchmark/benchmark.h \
  dpkg-dev:/usr/bin/dpkg-shlibdeps \
  groff-base:/usr/bin/groff \
  man-db:/usr/bin/man \
  desktop-file-utils:/usr/bin/desktop-file-validate

# The fuzz targets need clang with its libFuzzer and sanitizer runtimes.
FUZZ_BUILD ?= build-fuzz
FUZZ_SETUP_CHECKS := \
  clang:/usr/bin/clang++ \
  libclang-rt-14-dev:/usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a
VALGRIND_SETUP_CHECKS := valgrind:/usr/bin/valgrind
SETUP_CHECKS_setup := $(SETUP_CHECKS)
SETUP_CHECKS_setup-fuzz := $(FUZZ_SETUP_CHECKS)
SETUP_CHECKS_setup-valgrind := $(VALGRIND_SETUP_CHECKS)
FUZZ_TARGETS := $(basename $(notdir $(wildcard fuzz/*_fuzz.cpp)))

.PHONY: all build program run test setup setup-fuzz setup-valgrind fuzz valgrind bench install uninstall deb format format-check clean

all: build

setup setup-fuzz setup-valgrind:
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
	cmake --build $(BUILD) --target mapmerge

run: program
	@MAPMERGE_DRIVE_D="$${MAPMERGE_DRIVE_D:-$(DEMO_DRIVE)}" ./$(BUILD)/mapmerge

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j2

install: program
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall: program
	DESTDIR="$(DESTDIR)" tools/uninstall $(BUILD) "$(PREFIX)"

deb: program
	cd $(BUILD) && cpack -G DEB

# The fuzz targets, in their own build folder: build-fuzz/<name>_fuzz.
fuzz: setup setup-fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMAPMERGE_FUZZ=ON $(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) --target $(FUZZ_TARGETS)

# A whole scripted merge under valgrind.
valgrind: build setup-valgrind
	bash tests/valgrind_run.sh $(BUILD)/mapmerge

bench: build
	cmake --build $(BUILD) --target reader_bench
	bash bench/hot_path.sh $(BUILD)/mapmerge $(BUILD)
	bash bench/whole_run.sh $(BUILD)/mapmerge $(BUILD)/reader_bench
	bash bench/merge_run.sh $(BUILD)/mapmerge

FORMATTED = $$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.c' 'fuzz/*.cpp' 'fuzz/*.h')

format:
	clang-format -i $(FORMATTED)

format-check:
	clang-format --dry-run --Werror $(FORMATTED)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
