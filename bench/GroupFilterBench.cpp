// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences window's group-list filter over a large server file:
// one pass with the 200-byte line reader and a substring test per line.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "prefs/GroupBrowser.h"
#include "prefs/ServerList.h"
#include "store/NewsDirs.h"

namespace {

constexpr int kGroups = 100000;
constexpr const char* kServer = "news.example.net";

// A home of its own with one server whose list has kGroups names, sorted
// as the engine writes them.
class BigList {
 public:
  BigList() {
    char pattern[] = "/tmp/parchlet-bench-XXXXXX";
    root_ = mkdtemp(pattern);
    setenv("HOME", root_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ + "/.config").c_str(), 1);
    std::filesystem::create_directories(root_ + "/.config");
    dirs_.emplace();
    alldirs = &*dirs_;
    prefs::AddServer(kServer);
    std::ofstream list(root_ + "/.config/Parchlet/server/" + kServer);
    const char* hierarchies[] = {"alt", "comp", "de", "fr", "misc", "news", "rec", "sci", "soc", "talk"};
    for (int i = 0; i < kGroups; ++i)
      list << hierarchies[i * 10 / kGroups] << ".group" << i / 100 << ".topic" << i % 100 << "\n";
  }
  ~BigList() { std::filesystem::remove_all(root_); }

 private:
  std::string root_;
  std::optional<NewsDirs> dirs_;
};

BigList& List() {
  static BigList list;
  return list;
}

void Filter(benchmark::State& state, const char* filter) {
  List();
  size_t shown = 0;
  for (auto _ : state) {
    std::vector<std::string> groups = prefs::ReadGroups(kServer, filter);
    shown = groups.size();
    benchmark::DoNotOptimize(groups.data());
  }
  state.counters["groups shown"] = double(shown);
  state.counters["lines/s"] = benchmark::Counter(double(kGroups), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK_CAPTURE(Filter, EmptyFilterShowsAll, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Filter, OneHierarchy, "comp.")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Filter, RareName, "group999.topic9")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Filter, NoMatch, "nothing.like.this")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
