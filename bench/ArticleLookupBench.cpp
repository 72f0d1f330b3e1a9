// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a stored article by its message-id, as a news: link does it on
// the GUI thread: 10 groups of 10 000 article files each. Each group is
// asked for the one file named after the id, found in the last group or
// in none.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "kit/storage/Directory.h"
#include "store/ArticlePlace.h"
#include "store/GroupFolder.h"
#include "store/NewsFile.h"

namespace {

constexpr int kGroups = 10;
constexpr int kPerGroup = 10000;

class BigStore {
 public:
  BigStore() {
    char pattern[] = "/tmp/parchlet-bench-XXXXXX";
    root_ = mkdtemp(pattern);
    news_.SetTo(root_.c_str());
    for (int g = 0; g < kGroups; ++g) {
      std::string group = "bench.group" + std::to_string(g);
      GroupFolder folder(news_, group);
      folder.Create();
      folder.WriteServer("news.example.net");
      BDirectory dir(&news_, group.c_str());
      for (int i = 0; i < kPerGroup; ++i) {
        std::string id = std::to_string(g) + "." + std::to_string(i) + "@bench.example";
        NewsFile file(&dir, id.c_str(), B_READ_WRITE | B_CREATE_FILE);
        file.SetMsgID(id.c_str());
      }
    }
  }
  ~BigStore() { std::filesystem::remove_all(root_); }
  const BDirectory& News() const { return news_; }

 private:
  std::string root_;
  BDirectory news_;
};

BigStore& Store() {
  static BigStore store;
  return store;
}

void Find(benchmark::State& state, const std::string& id) {
  const BDirectory& news = Store().News();
  bool found = false;
  for (auto _ : state) {
    std::optional<ArticlePlace> place = ArticlePlace::Find(news, id);
    found = place.has_value();
    benchmark::DoNotOptimize(place);
  }
  state.counters["found"] = found ? 1 : 0;
}

void InTheLastGroup(benchmark::State& state) { Find(state, std::to_string(kGroups - 1) + ".5000@bench.example"); }
void NotStored(benchmark::State& state) { Find(state, "missing@bench.example"); }

BENCHMARK(InTheLastGroup)->Unit(benchmark::kMicrosecond);
BENCHMARK(NotStored)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
