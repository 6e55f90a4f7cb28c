# Set-up commands for a fresh clone: `make run` and `make test`.
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
SCRATCH ?= scratch/run
EXAMPLE ?= examples/default

.PHONY: all build test run bench clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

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
	rm -rf $(BUILD) scratch
