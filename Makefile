# Parchlet: `make demo` starts the reader against private servers,
# `make run` on your own store, `make test` builds and runs every test.
# Each target first installs the Debian packages that are missing.

BUILD    ?= build
JOBS     ?= $(shell nproc)
PACKAGES := g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
            qt6-base-dev inn2 attr fonts-dejavu-core libgmime-3.0-dev

.PHONY: all deps build test run demo bench clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" -ne 0 ]; then \
	    echo "Parchlet needs these Debian packages:"; \
	    echo "  sudo apt-get install -y$$missing"; \
	    echo "Run that line, then run make again."; exit 1; \
	  fi; \
	  echo "Installing:$$missing"; \
	  apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing || true; \
	  tools/configure-inn2-package; \
	  for p in $$missing; do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' \
	      || { echo "Could not install $$p"; exit 1; }; \
	  done; \
	fi

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

# The reader on your own servers and your own ~/News.
run: build
	$(BUILD)/app/parchlet

# The reader against two private INN 2 servers with threaded groups, in a
# throwaway home that is removed afterwards. INN runs only as root or news.
demo: build
	$(BUILD)/tools/demo/parchlet-demo

clean:
	rm -rf $(BUILD)
