// SPDX-License-Identifier: GPL-3.0-or-later
// LIST of 100 000 groups from the scripted server into the sorted server
// file: the time of the GET_GROUPLIST and the peak memory of the process.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/BenchEngine.h"
#include "tests/support/ScriptedServer.h"

namespace {

constexpr int kGroups = 100000;

// Names in a shuffled order, as a real server's active file is.
std::string ListReply() {
  std::string text = "215 list of newsgroups follows\r\n";
  for (int i = 0; i < kGroups; ++i) {
    int n = int((uint64_t(i) * 7919) % kGroups);
    text += "hier" + std::to_string(n % 37) + ".topic" + std::to_string(n) + ".discussion " +
            std::to_string(n * 3) + " " + std::to_string(n) + " y\r\n";
  }
  return text + ".\r\n";
}

void BM_List(benchmark::State& state) {
  ScriptedServer server({{"LIST", ScriptedReply::Raw(ListReply())}});
  double before = PeakResidentMiB();
  for (auto _ : state) {
    BenchSetting setting;
    setting.Engine().RunBatch({BenchSetting::With(CONNECT, field::kServer, server.ServerName())});
    bool done = TimeIteration(state, [&] {
      return setting.Engine().RunBatch({BenchSetting::With(GET_GROUPLIST, field::kServer, server.ServerName())});
    });
    if (!done || !setting.Alerts().Texts().empty()) state.SkipWithError("the group list was not stored");
  }
  state.counters["groups"] = kGroups;
  state.counters["peak_MiB_before"] = before;
  state.counters["peak_MiB_after"] = PeakResidentMiB();
}
BENCHMARK(BM_List)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
