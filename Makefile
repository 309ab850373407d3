# Front door over CMake: `make run` plays the show, `make test` builds and runs every test.
# Both install the Debian packages they need first (scripts/install-deps).

BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
JOBS ?= $(shell nproc)

.PHONY: all deps build run test test-sanitize memcheck fuzz assets pictures reference-frames bench clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run-show $(BUILD_DIR) $(ARGS)

test: build
	@scripts/run-tests $(BUILD_DIR)

# The same tests, built with AddressSanitizer and UndefinedBehaviorSanitizer, then the show
# itself played through every scene boundary and to its end in that build.
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQRB_SANITIZE=ON \
	  -DQRB_BUILD_SHOW=ON -DQRB_BUILD_TOOLS=OFF >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@scripts/run-tests $(SANITIZE_DIR)
	@scripts/run-show-sanitized $(SANITIZE_DIR)

# The load block and a frame of every scene under valgrind memcheck (scripts/run-memcheck).
memcheck: build
	@scripts/run-memcheck $(BUILD_DIR)

# Each file reader under libFuzzer for a bounded time (FUZZ_SECONDS each); any crash fails.
FUZZ_SECONDS ?= 60
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQRB_FUZZ=ON -DQRB_BUILD_TESTS=OFF -DQRB_BUILD_SHOW=OFF -DQRB_BUILD_TOOLS=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)
	@scripts/run-fuzzers $(FUZZ_DIR) $(FUZZ_SECONDS)

# Frame times of every scene, real shaders beside pass-through ones, at two sizes (a few minutes).
bench: build
	@scripts/run-bench $(BUILD_DIR) $(ARGS)

# Regenerates the committed data files from the generators in tools/.
assets: build
	@cmake --build $(BUILD_DIR) --target assets

# Renders the README's contact sheet of the show (docs/show.png) with the frame tool.
pictures: build
	@scripts/render-pictures $(BUILD_DIR)

# Renders the frames the tests hold the show's picture to (tests/fixtures/reference_frames/)
# anew, for a change of look that is meant.
reference-frames: build
	@scripts/render-reference-frames $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
