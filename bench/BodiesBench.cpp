// SPDX-License-Identifier: GPL-3.0-or-later
// 200 bodies of a private INN 2, on loopback and through a proxy that
// delays every chunk by 20 ms each way:
//  - BM_EngineBodies: one GET_BODY for all of them, pipelined on one
//    connection, as "parchlet-sync bodies" asks;
//  - BM_WindowBodies: 200 double-clicks one after the other, each a
//    window's batch on the connection the first one kept;
//  - BM_ConnectionEach: the same 200 batches, each on a new connection,
//    as a window's bodies were fetched before connections were kept;
//  - BM_BareClient: a bare client on a plain socket that sends all 200
//    BODY commands (by message-id, so no GROUP) at once and reads the
//    replies (the limit), and one that sends them one at a time (lock-step).
// Each iteration starts from a home whose 200 articles hold their header
// only; the time covers connecting too.
//   cmake -DPARCHLET_BENCH=ON ...; build/bench/bodies_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>

#include "bench/BenchEngine.h"
#include "bench/BenchPeer.h"
#include "nntp/Requests.h"
#include "store/BodyTarget.h"
#include "store/ServerFile.h"
#include "tests/support/DelayProxy.h"
#include "tests/support/InnServer.h"
#include "tests/support/NntpTestClient.h"

namespace {

constexpr int kArticles = 200;
constexpr char kGroup[] = "bench.bodies";
constexpr std::chrono::milliseconds kDelay{20};

std::string IdOf(int number) { return "body." + std::to_string(number) + "@parchlet.test"; }

// About 2.5 KB, as a short follow-up with some quoting runs.
std::string BodyOf(int number) {
  std::string body = "> Quoted line of the article this answers, number " + std::to_string(number) + ".\n";
  for (int line = 1; line <= 40; ++line)
    body += "Body line " + std::to_string(line) + " of benchmark article " + std::to_string(number) + ", some words.\n";
  return body;
}

// Article i of the group.
InnArticle ArticleOf(int i) {
  return InnArticle{.newsgroups = kGroup, .messageId = "<" + IdOf(i) + ">",
                    .subject = "Re: Benchmark article number " + std::to_string(i),
                    .from = "Bench Poster <poster" + std::to_string(i % 50) + "@example.test>",
                    .date = "Mon, 18 Dec 2023 09:05:07 +0100",
                    .extraHeaders = {"Organization: Parchlet benchmarks"}, .body = BodyOf(i)};
}

// One INN for the whole run.
BenchPeer& Peer() {
  static BenchPeer peer(kGroup, kArticles, ArticleOf, kDelay);
  return peer;
}

// A home with the group's headers fetched, untimed, and what is remote.
struct Headers {
  std::vector<requests::Article> remote;
};

std::optional<Headers> FetchHeaders(BenchSetting& setting, const std::string& server) {
  if (!setting.Subscribe(kGroup, server, 0)) return std::nullopt;
  if (!setting.Engine().RunBatch(requests::NewHeaders({{server, kGroup}}))) return std::nullopt;
  Headers headers;
  for (const BodyTarget::Remote& remote : BodyTarget::RemoteOf(alldirs->News(), kGroup))
    headers.remote.push_back({remote.number, remote.fileName});
  if (headers.remote.size() != size_t(kArticles)) return std::nullopt;
  return headers;
}

bool AllLocal() { return BodyTarget::RemoteOf(alldirs->News(), kGroup).empty(); }

// Like the bare client: COMPRESS DEFLATE costs two round trips before the
// first command, and the bare client doesn't ask for it.
void NoCompression(const std::string& server) {
  ServerFile file(alldirs->Servers(), server);
  file.Create();
  file.SetCompression(false);
}

enum class Way { kPipelined, kKept, kConnectionEach };

std::vector<BMessage> BatchFor(Way way, const std::string& server, const std::vector<requests::Article>& remote) {
  if (way == Way::kPipelined) return requests::Bodies({{server, kGroup, remote}});
  std::vector<BMessage> batch;
  for (const requests::Article& article : remote) {
    std::vector<BMessage> one = way == Way::kKept ? requests::Body(server, kGroup, article.number, article.fileName)
                                                  : requests::Bodies({{server, kGroup, {article}}});
    batch.insert(batch.end(), one.begin(), one.end());
  }
  // A window's last body keeps its connection: it ends here, untimed.
  return batch;
}

void EngineBodies(benchmark::State& state, Way way) {
  BenchPeer& peer = Peer();
  if (!peer.Error().empty()) return state.SkipWithError(peer.Error().c_str());
  const std::string server = peer.ServerName(state.range(0) != 0);
  for (auto _ : state) {
    BenchSetting setting;
    if (state.range(1) > 0) setting.Engine().SetBodyWindow(uint32(state.range(1)));
    if (!state.range(2)) NoCompression(server);
    std::optional<Headers> headers = FetchHeaders(setting, server);
    if (!headers) return state.SkipWithError("the headers did not come");
    std::vector<BMessage> batch = BatchFor(way, server, headers->remote);
    bool done = TimeIteration(state, [&] { return setting.Engine().RunBatch(batch); });
    setting.Engine().RunBatch({BMessage(DISCONNECT)});
    if (!done || !AllLocal() || !setting.Alerts().Texts().empty()) state.SkipWithError("a body was not stored");
  }
  state.counters["bodies/s"] =
      benchmark::Counter(double(kArticles) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EngineBodies(benchmark::State& state) { EngineBodies(state, Way::kPipelined); }
void BM_WindowBodies(benchmark::State& state) { EngineBodies(state, Way::kKept); }
void BM_ConnectionEach(benchmark::State& state) { EngineBodies(state, Way::kConnectionEach); }

// state.range(0): 1 through the delay proxy; state.range(1): the ARTICLE
// window, 0 for the engine's default; state.range(2): 1 with COMPRESS
// DEFLATE as a server gets it by default, 0 without, as the bare client.
BENCHMARK(BM_EngineBodies)
    ->ArgNames({"delayed", "window", "compress"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Args({1, 16, 0})
    ->Args({1, 128, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);
BENCHMARK(BM_WindowBodies)
    ->ArgNames({"delayed", "window", "compress"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_ConnectionEach)
    ->ArgNames({"delayed", "window", "compress"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// state.range(0): delayed; state.range(1): 1 sends every command at once,
// 0 one at a time. Reads each body whole, stores nothing.
void BM_BareClient(benchmark::State& state) {
  BenchPeer& peer = Peer();
  if (!peer.Error().empty()) return state.SkipWithError(peer.Error().c_str());
  const uint16 port = peer.Port(state.range(0) != 0);
  const bool pipelined = state.range(1) != 0;
  for (auto _ : state) {
    size_t bodies = 0;
    TimeIteration(state, [&] {
      NntpTestClient client;
      if (!client.Connect("127.0.0.1", port)) return false;
      client.Command("MODE READER");
      std::string all;
      for (int i = 1; i <= kArticles; ++i) {
        std::string command = "BODY <" + IdOf(i) + ">\r\n";
        if (pipelined) {
          all += command;
          continue;
        }
        client.Send(command);
        bodies += NntpTestClient::Code(client.ReadLine().value_or("")) == 222 && client.ReadBlock() ? 1 : 0;
      }
      if (pipelined) {
        client.Send(all);
        for (int i = 1; i <= kArticles; ++i)
          bodies += NntpTestClient::Code(client.ReadLine().value_or("")) == 222 && client.ReadBlock() ? 1 : 0;
      }
      client.Send("QUIT\r\n");
      return true;
    });
    if (bodies != size_t(kArticles)) state.SkipWithError("a body did not come");
  }
  state.counters["bodies/s"] =
      benchmark::Counter(double(kArticles) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareClient)
    ->ArgNames({"delayed", "pipelined"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

}  // namespace

BENCHMARK_MAIN();
