// GetHeaders for 2 000 new articles from a private INN 2, on loopback and
// through a proxy that delays every chunk by 20 ms each way: by HEAD with
// one in flight (lock-step), with fixed windows and with the window grown
// to the round trip, and by OVER; beside it one OVER over the same range
// on a plain socket, what other readers ask for.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "bench/BenchEngine.h"
#include "bench/BenchPeer.h"
#include "tests/support/DelayProxy.h"
#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "store/MimeText.h"
#include "tests/support/InnServer.h"
#include "tests/support/NntpTestClient.h"
#include "tests/support/ScriptedServer.h"

namespace {

constexpr int kArticles = 2000;
constexpr char kGroup[] = "bench.headers";
constexpr std::chrono::milliseconds kDelay{20};

// Article i of the group.
InnArticle ArticleOf(int i) {
  return InnArticle{.newsgroups = kGroup,
                    .messageId = "<bench." + std::to_string(i) + "@parchlet.test>",
                    .subject = "Benchmark article number " + std::to_string(i),
                    .from = "Bench Poster <poster" + std::to_string(i % 50) + "@example.test>",
                    .date = "Mon, 18 Dec 2023 09:05:07 +0100",
                    .references = i > 1 ? "<bench." + std::to_string(i / 2) + "@parchlet.test>" : "",
                    .extraHeaders = {"Organization: Parchlet benchmarks"},
                    .body = "A body line.\nAnother body line.\n"};
}

// One INN for the whole run.
BenchPeer& Peer() {
  static BenchPeer peer(kGroup, kArticles, ArticleOf, kDelay);
  return peer;
}

size_t CountFiles(const std::string& folderPath) {
  BDirectory folder(folderPath.c_str());
  BEntry entry;
  size_t count = 0;
  while (folder.GetNextEntry(&entry) == B_OK) ++count;
  return count;
}

// state.range(0): HEAD window (0: grown with the round trip);
// state.range(1): 1 through the delay proxy; state.range(2): 1 by OVER.
void BM_GetHeaders(benchmark::State& state) {
  BenchPeer& peer = Peer();
  if (!peer.Error().empty()) return state.SkipWithError(peer.Error().c_str());
  const std::string server = peer.ServerName(state.range(1) != 0);
  for (auto _ : state) {
    BenchSetting setting(uint32(state.range(0)), state.range(2) != 0);
    setting.Subscribe(kGroup, server, 0);
    setting.Engine().RunBatch({BenchSetting::With(CONNECT, field::kServer, server)});
    bool done = TimeIteration(state, [&] {
      return setting.Engine().RunBatch({BenchSetting::With(GET_HEADERS, field::kGroup, kGroup)});
    });
    size_t stored = CountFiles(setting.Home().Home() + "/News/" + kGroup);
    setting.Engine().RunBatch({BMessage(DISCONNECT)});
    if (!done || stored != size_t(kArticles) || !setting.Alerts().Texts().empty())
      state.SkipWithError(("stored " + std::to_string(stored) + " articles").c_str());
  }
  state.counters["articles/s"] = benchmark::Counter(double(kArticles) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetHeaders)
    ->ArgNames({"window", "delayed", "over"})
    ->Args({1, 0, 0})
    ->Args({64, 0, 0})
    ->Args({1, 1, 0})
    ->Args({64, 1, 0})
    ->Args({128, 0, 0})
    ->Args({128, 1, 0})
    ->Args({256, 1, 0})
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({0, 0, 1})
    ->Args({0, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The engine's own share: the same fetch from the scripted server, which
// answers at once from memory, so what remains is reading and storing.
// state.range(0): 1 for a name and subject in encoded words.
void BM_GetHeadersScripted(benchmark::State& state) {
  ScriptedServer server;
  server.On(std::string("GROUP ") + kGroup, ScriptedReply::Line("211 2000 1 2000 bench.headers"));
  const std::string from = state.range(0) ? "=?ISO-8859-1?Q?Fran=E7ois_L=E9ger?= <poster@example.test>"
                                          : "Bench Poster <poster@example.test>";
  const std::string subject = state.range(0) ? "=?UTF-8?Q?Caf=C3=A9_article_number?= " : "Benchmark article number ";
  for (int n = 1; n <= kArticles; ++n) {
    std::string id = "<bench." + std::to_string(n) + "@parchlet.test>";
    server.On("HEAD " + std::to_string(n),
              ScriptedReply::Text("221 " + std::to_string(n) + " " + id + "\nPath: bench!not-for-mail\n"
                                  "From: " + from + "\nNewsgroups: bench.headers\n"
                                  "Subject: " + subject + std::to_string(n) +
                                  "\nDate: Mon, 18 Dec 2023 09:05:07 +0100\nMessage-ID: " + id +
                                  "\nLines: 2\nOrganization: Parchlet benchmarks\n."));
  }
  for (auto _ : state) {
    BenchSetting setting;
    setting.Subscribe(kGroup, server.ServerName(), 0);
    setting.Engine().RunBatch({BenchSetting::With(CONNECT, field::kServer, server.ServerName())});
    bool done = TimeIteration(state, [&] {
      return setting.Engine().RunBatch({BenchSetting::With(GET_HEADERS, field::kGroup, kGroup)});
    });
    size_t stored = CountFiles(setting.Home().Home() + "/News/" + kGroup);
    setting.Engine().RunBatch({BMessage(DISCONNECT)});
    if (!done || stored != size_t(kArticles)) state.SkipWithError("not every article was stored");
  }
  state.counters["articles/s"] = benchmark::Counter(double(kArticles) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetHeadersScripted)
    ->ArgName("encoded")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// What reading the header words and the date adds to each article, alone:
// the fields of 2 000 articles, plain and in encoded words.
void BM_DecodeHeaderFields(benchmark::State& state) {
  const bool encoded = state.range(0) != 0;
  const std::string from = encoded ? "=?ISO-8859-1?Q?Fran=E7ois_L=E9ger?= <poster@example.test>"
                                   : "Bench Poster <poster@example.test>";
  const std::string subject = encoded ? "=?UTF-8?Q?Caf=C3=A9_article_number?= 17" : "Benchmark article number 17";
  for (auto _ : state) {
    for (int n = 0; n < kArticles; ++n) {
      benchmark::DoNotOptimize(mime_text::Header(subject));
      benchmark::DoNotOptimize(mime_text::Header(from));
      benchmark::DoNotOptimize(mime_text::Date("Mon, 18 Dec 2023 09:05:07 +0100"));
    }
  }
}
BENCHMARK(BM_DecodeHeaderFields)->ArgName("encoded")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same range with one OVER on a plain socket: GROUP, OVER, all lines.
void BM_Over(benchmark::State& state) {
  BenchPeer& peer = Peer();
  if (!peer.Error().empty()) return state.SkipWithError(peer.Error().c_str());
  const uint16 port = peer.Port(state.range(0) != 0);
  for (auto _ : state) {
    NntpTestClient client;
    client.Connect("127.0.0.1", port);
    client.Command("MODE READER");
    std::optional<std::vector<std::string>> lines;
    TimeIteration(state, [&] {
      client.Command(std::string("GROUP ") + kGroup);
      client.Command("OVER 1-" + std::to_string(kArticles));
      lines = client.ReadBlock();
      return true;
    });
    if (!lines || lines->size() != size_t(kArticles)) state.SkipWithError("OVER gave a short list");
  }
  state.counters["articles/s"] = benchmark::Counter(double(kArticles) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Over)->ArgName("delayed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
