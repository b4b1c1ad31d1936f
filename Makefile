# The two commands of the README: `make run [FILE=data.aa1]` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
FILE ?=
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test asan test-asan fuzz bench screenshot clean

all: build

deps:
	@./scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/src/gui/zem $(FILE)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	$(MAKE) test BUILD_DIR=build-asan BUILD_TYPE=Debug CMAKE_FLAGS="-DZEM_SANITIZE=ON -DZEM_BENCH=OFF"

test-asan: asan

# Every fuzz target for FUZZ_SECONDS each (or FUZZ_LIMIT=runs=N), clang + ASan + UBSan.
FUZZ_SECONDS ?= 60
FUZZ_LIMIT ?= $(FUZZ_SECONDS)
FUZZ_TARGETS ?=
fuzz: deps
	./fuzz/run.sh build build-fuzz
	./fuzz/run.sh run build-fuzz $(FUZZ_LIMIT) $(FUZZ_TARGETS)

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

screenshot: build
	./scripts/screenshot $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) build-asan build-fuzz
