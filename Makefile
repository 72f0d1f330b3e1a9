# SPDX-License-Identifier: GPL-3.0-or-later
# Parchlet: `make demo` starts the reader against private servers,
# `make run` on your own store, `make install` installs it (PREFIX=/usr/local
# and DESTDIR as usual), `make package` makes a Debian package of it,
# `make test` builds and runs every test,
# `make test-sanitize` the same under AddressSanitizer and UBSan, `make fuzz`
# builds the libFuzzer targets and `make fuzz-run` runs each for a while,
# `make bench` builds the benchmarks of bench/ to run by hand.
# Each target first installs the Debian packages that are missing.

BUILD    ?= build
JOBS     ?= $(shell nproc)
PREFIX   ?= /usr/local
DESTDIR  ?=
PACKAGES := g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
            qt6-base-dev inn2 attr fonts-dejavu-core \
            libssl-dev zlib1g-dev libgmime-3.0-dev libsecret-1-dev libpcre2-dev python3 \
            librsvg2-bin desktop-file-utils appstream groff-base dpkg-dev \
            dbus gnome-keyring libsecret-tools tzdata locales shared-mime-info \
            libenchant-2-dev hunspell-en-us hunspell-de-de qt6-l10n-tools qt6-tools-dev \
            qt6-translations-l10n
# dbus, gnome-keyring and libsecret-tools let the tests run a private
# keyring of their own; tzdata and locales the suite under other time
# zones and locales (make test-matrix); shared-mime-info the types that
# attachments get from their names; Enchant and two Hunspell dictionaries
# check the compose window's spelling (the tests also bring a dictionary
# of their own); qt6-l10n-tools and qt6-tools-dev keep the translations
# (lupdate, lrelease and their CMake functions), qt6-translations-l10n
# brings Qt's own words for its dialog buttons.
# Only `make test-sanitize` and `make fuzz` need these: clang's sanitizers
# see more (enum values, stack use after return) and bring libFuzzer.
CLANG_PACKAGES := clang libclang-rt-14-dev

SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD     ?= build-fuzz
FUZZ_SECONDS   ?= 60
FUZZ_TARGETS   := fuzz_reply_reader fuzz_article_header fuzz_message_id fuzz_text_file fuzz_article_file fuzz_overview fuzz_newsrc fuzz_news_link fuzz_encoded_block fuzz_score_rules

# Any report fails the program that made it, a leak included. Only our own
# programs are instrumented; INN 2 ignores these.
SANITIZE_ENV := ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
                UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# The programs a user runs; `make demo` adds its launcher. Neither builds
# the tests.
PROGRAMS := parchlet parchlet-sync debug-console
# What `make install` and `make package` put in place besides the programs.
INSTALLED := $(PROGRAMS) parchlet-icons parchlet-docs

.PHONY: all deps clang-deps test-locales build test test-matrix test-sanitize fuzz fuzz-run run demo install package bench clean

all: build

# Installs the Debian packages of $(1) that are missing.
define install-missing
	@missing=""; \
	for p in $(1); do \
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
	  $(2) \
	  for p in $$missing; do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' \
	      || { echo "Could not install $$p"; exit 1; }; \
	  done; \
	fi
endef

deps:
	$(call install-missing,$(PACKAGES),tools/configure-inn2-package;)

clang-deps:
	$(call install-missing,$(CLANG_PACKAGES),)

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

# The locales the matrix runs under; made where this may (root), said
# where it may not.
TEST_LOCALES := de_DE.UTF-8 tr_TR.UTF-8
test-locales: deps
	@tools/make-test-locales $(TEST_LOCALES)

# The suite again in each pair of a time zone (both sides of UTC, a half
# hour one) and a locale (German names and sorting, the Turkish dotless i,
# plain C): the tests must not care which.
TEST_MATRIX := UTC/C America/Los_Angeles/tr_TR.UTF-8 Pacific/Kiritimati/de_DE.UTF-8 Asia/Kolkata/C.UTF-8
test-matrix: build test-locales
	@for pair in $(TEST_MATRIX); do \
	  zone=$${pair%/*}; lang=$${pair##*/}; \
	  echo "== TZ=$$zone LANG=LC_ALL=$$lang"; \
	  (cd $(BUILD) && TZ=$$zone LANG=$$lang LC_ALL=$$lang QT_QPA_PLATFORM=offscreen \
	    ctest --output-on-failure -j $(JOBS) --timeout 600) || exit 1; \
	done

# The whole tree and every test with clang and -fsanitize=address,undefined.
$(SANITIZE_BUILD)/CMakeCache.txt:
	CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARCHLET_SANITIZE=ON

test-sanitize: deps clang-deps $(SANITIZE_BUILD)/CMakeCache.txt
	$(SANITIZE_ENV) cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

# The fuzz targets of fuzz/, with clang, libFuzzer, ASan and UBSan.
$(FUZZ_BUILD)/CMakeCache.txt:
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARCHLET_FUZZ=ON -DPARCHLET_GUI=OFF

fuzz: deps clang-deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)

# Each target for FUZZ_SECONDS from its seed corpus. What a run adds to the
# corpus, the input of a finding and the files the targets write stay in
# $(FUZZ_BUILD); the tree keeps the seeds only.
fuzz-run: fuzz
	@for t in $(FUZZ_TARGETS); do \
	  rm -rf $(FUZZ_BUILD)/tmp; mkdir -p $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/tmp; \
	  echo "== $$t, $(FUZZ_SECONDS) s"; \
	  $(SANITIZE_ENV) TMPDIR=$(abspath $(FUZZ_BUILD))/tmp \
	    $(FUZZ_BUILD)/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(FUZZ_BUILD)/$$t- \
	    $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t >$(FUZZ_BUILD)/$$t.log 2>&1 \
	    || { tail -n 60 $(FUZZ_BUILD)/$$t.log; echo "$$t found a fault: $(FUZZ_BUILD)/$$t-crash-*"; exit 1; }; \
	  grep -E '^Done [0-9]+ runs' $(FUZZ_BUILD)/$$t.log; \
	done

# The reader on your own servers and your own ~/News.
run: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)
	$(BUILD)/app/parchlet

# The reader against two private INN 2 servers with threaded groups, in a
# throwaway home that is removed afterwards. INN runs only as root or news.
demo: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS) parchlet-demo
	$(BUILD)/tools/demo/parchlet-demo

# The programs, the desktop entry, the icons, the metainfo and the manual
# pages under $(DESTDIR)$(PREFIX).
install: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target $(INSTALLED)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The same as a Debian package under /usr, written to $(BUILD).
package: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target $(INSTALLED)
	cd $(BUILD) && cpack -G DEB

# The benchmarks of bench/ into $(BUILD)/bench, to run by hand; tin is
# installed only for the header fetch comparison.
bench: deps
	$(call install-missing,tin,)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARCHLET_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
