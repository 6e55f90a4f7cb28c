# Set-up commands for a fresh clone: `make run` and `make test`.
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
SCRATCH ?= scratch/run
EXAMPLE ?= examples/default
# The second build of the suite, under the address and undefined-behaviour checkers.
ASAN_BUILD ?= build-asan
# The fuzz targets (clang with libFuzzer): `make fuzz FUZZ_SECONDS=600` runs each in turn.
FUZZ_BUILD ?= build-fuzz
FUZZ_CXX ?= $(shell command -v clang++-14 || command -v clang++)
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := field_reader_fuzz list_reader_fuzz decimal_fuzz run_fuzz

.PHONY: all build test sanitized-build run clean fuzz fuzz-build

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build sanitized-build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DRINGINIT_SANITIZE=ON $(CMAKE_FLAGS)

sanitized-build: $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)

$(FUZZ_BUILD)/CMakeCache.txt:
	cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) \
	  -DRINGINIT_FUZZ=ON -DBUILD_TESTING=OFF $(CMAKE_FLAGS)

fuzz-build: $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)

# Each target starts from its seed corpus in fuzz/corpus/<target>; what it finds new goes to a
# scratch corpus in the build folder, its log to $(FUZZ_BUILD)/logs, crashes to
# $(FUZZ_BUILD)/findings. A finding ends the run with the end of the target's log.
fuzz: fuzz-build
	@mkdir -p $(FUZZ_BUILD)/findings $(FUZZ_BUILD)/logs
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  echo "== $$t: $(FUZZ_SECONDS) s"; \
	  if ! $(abspath $(FUZZ_BUILD))/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	      -artifact_prefix=$(abspath $(FUZZ_BUILD))/findings/$$t- \
	      $(abspath $(FUZZ_BUILD))/corpus/$$t $(abspath fuzz/corpus)/$$t > $(FUZZ_BUILD)/logs/$$t.log 2>&1; then \
	    tail -n 60 $(FUZZ_BUILD)/logs/$$t.log; exit 1; \
	  fi; \
	  grep -E '^(Done|stat::new_units_added|stat::peak_rss_mb)' $(FUZZ_BUILD)/logs/$$t.log; \
	done

# Runs the bundled example in a scratch folder, checks the snapshot it wrote with ringinspect
# (drawing it next to the snapshot as <snapshot>.svg) and says where the files went.
run: build
	@rm -rf $(SCRATCH) && mkdir -p $(SCRATCH)
	@cp $(EXAMPLE)/* $(SCRATCH)/
	@cd $(SCRATCH) && $(abspath $(BUILD))/ringinit; status=$$?; \
	  echo; echo "ringinit exited with status $$status in $(abspath $(SCRATCH))"; \
	  snap=$$(sed -n '20{s/\r$$//;s/^.\{59\}//;s/^ *//;s/ *$$//;p;}' KoVaLmp2.dat); \
	  if [ $$status -eq 0 ] && [ -n "$$snap" ] && [ -f "$$snap" ]; then \
	    echo; $(abspath $(BUILD))/ringinspect "$$snap" --svg "$$snap.svg"; status=$$?; \
	    echo "ringinspect exited with status $$status"; \
	  fi; \
	  for f in *; do echo "  $(abspath $(SCRATCH))/$$f"; done; exit $$status

# Whole-program timings and peak memory, fast against reference evaluation (not part of `make test`).
bench: build
	python3 bench/run_bench.py $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) scratch
