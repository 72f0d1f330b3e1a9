// SPDX-License-Identifier: GPL-3.0-or-later
// GetHeaders for 2 000 new articles from a private INN 2, on loopback and
// through a proxy that delays every chunk by 20 ms each way: by HEAD with
// one in flight (lock-step), with fixed windows and with the window grown
// to the round trip, and by OVER; beside it one OVER over the same range
// on a plain socket, what other readers ask for. Then what score rules
// add: 200 000 headers from overview lines stored with no rules and with
// 100, and the scoring of as many headers alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "bench/BenchEngine.h"
#include "bench/BenchPeer.h"
#include "tests/support/DelayProxy.h"
#include "tests/support/DiskHelpers.h"
#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "kit/support/Clock.h"
#include "store/MimeText.h"
#include "store/NewArticle.h"
#include "store/score/GroupScorer.h"
#include "store/score/ScoreFile.h"
#include "store/score/ScoreRules.h"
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

// ---- score rules ----

constexpr int kScored = 200000;
constexpr char kScoredGroup[] = "bench.scored";

std::string ScoredLineOf(int n) {
  return std::to_string(n) + "\tBenchmark article number " + std::to_string(n) + "\tBench Poster <poster" +
         std::to_string(n % 500) + "@example.test>\tMon, 18 Dec 2023 09:05:07 +0100\t<bench." + std::to_string(n) +
         "@parchlet.test>\t" + (n > 1 ? "<bench." + std::to_string(n / 2) + "@parchlet.test>" : "") + "\t" +
         std::to_string(1500 + n % 3000) + "\t" + std::to_string(n % 200) + "\tXref: bench.example " + kScoredGroup +
         ":" + std::to_string(n);
}

// The same article as a fetch hands it to the store.
std::string ScoredHeaderOf(int n) {
  return "Subject: Benchmark article number " + std::to_string(n) + "\nFrom: Bench Poster <poster" +
         std::to_string(n % 500) + "@example.test>\nDate: Mon, 18 Dec 2023 09:05:07 +0100\nMessage-ID: <bench." +
         std::to_string(n) + "@parchlet.test>\nReferences: <bench." + std::to_string(n / 2) +
         "@parchlet.test>\nLines: " + std::to_string(n % 200) + "\nXref: bench.example bench.scored:" +
         std::to_string(n) + "\n";
}

// A kill file as busy groups get one: most rules on the subject and the
// author, a few expressions, numbers, crossposts and ignored threads, in
// sections of several patterns. Some of them match.
std::string HundredRules() {
  std::string rules = "[bench.*, comp.*, !comp.lang.java]\n";
  const char* words[] = {"money", "free", "offer", "sale", "cheap", "winner", "casino", "loan", "crypto", "viagra"};
  for (int i = 0; i < 40; ++i)
    rules += std::string(i % 3 ? "-" : "+") + std::to_string(i + 1) + " Subject contains " + words[i % 10] +
             std::to_string(i) + (i == 7 ? " number 1" : "") + "\n";
  for (int i = 0; i < 20; ++i) rules += "-50 From word poster" + std::to_string(i * 25) + "@example.test\n";
  rules += "[*]\n";
  const char* expressions[] = {"^re:\\s*re:", "\\b(buy|sell)\\b", "number 1[0-9]{3}$", "^\\[ad\\]",
                               "(.)\\1{5}",   "f(o)+bar",          "^Benchmark.*7$",    "\\d{6}",
                               "^$",            "caf[eé]"};
  for (const char* expression : expressions) rules += "+3 Subject regex " + std::string(expression) + "\n";
  for (int i = 0; i < 4; ++i) rules += "-2 Lines > " + std::to_string(100 + i * 20) + "\n";
  for (int i = 0; i < 3; ++i) rules += "+1 Bytes < " + std::to_string(2000 + i * 500) + "\n";
  for (int i = 0; i < 3; ++i) rules += "-1 Age > " + std::to_string(30 * (i + 1)) + " until 2099-12-31\n";
  for (int i = 0; i < 10; ++i) rules += "-5 Xref contains alt.group" + std::to_string(i) + ":\n";
  for (int i = 0; i < 5; ++i) rules += "=-9999 Thread contains <bench." + std::to_string(1000 + i * 7) + "@parchlet.test>\n";
  for (int i = 0; i < 5; ++i) rules += "=1000 Message-ID is <bench." + std::to_string(50000 + i) + "@parchlet.test>\n";
  return rules;
}

// One scripted server for the whole run, with every overview range the
// engine asks for: the short first one, then its chunks.
ScriptedServer& ScoredPeer() {
  static ScriptedServer* server = [] {
    auto* made = new ScriptedServer;
    made->On("CAPABILITIES", ScriptedReply::Text("101 capability list\nVERSION 2\nREADER\nOVER\n."));
    made->On("LIST OVERVIEW.FMT", ScriptedReply::Text("215 order of fields\nSubject:\nFrom:\nDate:\nMessage-ID:\n"
                                                      "References:\n:bytes\n:lines\nXref:full\n."));
    made->On(std::string("GROUP ") + kScoredGroup,
             ScriptedReply::Line("211 " + std::to_string(kScored) + " 1 " + std::to_string(kScored) + " " + kScoredGroup));
    auto range = [&](int first, int last) {
      std::string text = "224 overview follows\n";
      for (int n = first; n <= std::min(last, kScored); ++n) text += ScoredLineOf(n) + "\n";
      made->On("OVER " + std::to_string(first) + "-" + std::to_string(last), ScriptedReply::Text(text + "."));
      if (last > kScored)
        made->On("OVER " + std::to_string(first) + "-" + std::to_string(kScored), ScriptedReply::Text(text + "."));
    };
    const int early = int(NNTPLooper::kShortTripFirstChunk), chunk = int(NNTPLooper::kOverviewChunk);
    range(1, early);
    for (int first = early + 1; first <= kScored; first += chunk) range(first, first + chunk - 1);
    return made;
  }();
  return *server;
}

// One fetch of the 200 000 headers into a fresh home, with the 100 rules
// or none; its wall time in seconds, or nothing when it did not store
// every article (*why says what went wrong).
std::optional<double> FetchScored(bool rules, std::string* why) {
  ScriptedServer& server = ScoredPeer();
  BenchSetting setting;
  ReplyLimits limits;
  limits.articlesPerFetch = kScored;
  setting.Engine().SetLimits(limits);
  if (rules) disk::Write(setting.Home().ConfigHome() + "/Parchlet/score", HundredRules());
  setting.Subscribe(kScoredGroup, server.ServerName(), 0);
  setting.Engine().RunBatch({BenchSetting::With(CONNECT, field::kServer, server.ServerName())});
  auto start = std::chrono::steady_clock::now();
  bool done = setting.Engine().RunBatch({BenchSetting::With(GET_HEADERS, field::kGroup, kScoredGroup)});
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  size_t stored = CountFiles(setting.Home().Home() + "/News/" + kScoredGroup);
  setting.Engine().RunBatch({BMessage(DISCONNECT)});
  if (done && stored == size_t(kScored) && setting.Alerts().Texts().empty()) return seconds;
  *why = "stored " + std::to_string(stored) + " articles" +
         (setting.Alerts().Texts().empty() ? "" : ": " + setting.Alerts().Texts().front());
  return std::nullopt;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// state.range(0): the number of rules (0 or 100).
void BM_GetHeadersScored(benchmark::State& state) {
  for (auto _ : state) {
    std::string why;
    std::optional<double> seconds = FetchScored(state.range(0) > 0, &why);
    if (!seconds) return state.SkipWithError(why.c_str());
    state.SetIterationTime(*seconds);
  }
  state.counters["articles/s"] = benchmark::Counter(double(kScored) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetHeadersScored)
    ->ArgName("rules")
    ->Arg(0)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The same two fetches one right after the other, in turns (which comes
// first changes each time), so that what else the machine does weighs on
// both alike: the medians of each and of what the rules added to a pair.
void BM_GetHeadersScoredPairs(benchmark::State& state) {
  std::vector<double> none, scored, added;
  int pair = 0;
  for (auto _ : state) {
    std::string why;
    bool rulesFirst = pair++ % 2 == 1;
    std::optional<double> first = FetchScored(rulesFirst, &why);
    std::optional<double> second = first ? FetchScored(!rulesFirst, &why) : std::nullopt;
    if (!second) return state.SkipWithError(why.c_str());
    double without = rulesFirst ? *second : *first, with = rulesFirst ? *first : *second;
    none.push_back(without);
    scored.push_back(with);
    added.push_back(100 * (with / without - 1));
    state.SetIterationTime(without + with);
  }
  state.counters["none_ms"] = 1000 * Median(none);
  state.counters["rules_ms"] = 1000 * Median(scored);
  state.counters["added_%"] = Median(added);
  if (added.empty()) return;
  state.counters["added_least_%"] = *std::min_element(added.begin(), added.end());
  state.counters["added_most_%"] = *std::max_element(added.begin(), added.end());
}
BENCHMARK(BM_GetHeadersScoredPairs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

// The engine thread's share alone: making the new articles (their fields
// read and decoded) with no scorer and with the 100 rules, no disk.
void BM_ScoreHeaders(benchmark::State& state) {
  ScoreRules rules = ScoreRules::Parse(state.range(0) > 0 ? HundredRules() : "");
  GroupScorer scorer(rules, kScoredGroup, real_time_clock());
  std::vector<std::string> headers;
  for (int n = 1; n <= kScored; ++n) headers.push_back(ScoredHeaderOf(n));
  int64 killed = 0;
  for (auto _ : state) {
    for (int n = 1; n <= kScored; ++n) {
      NewArticle article(kScoredGroup, n, "bench." + std::to_string(n) + "@parchlet.test", headers[size_t(n - 1)],
                         1703000000, state.range(0) > 0 ? &scorer : nullptr, 1500 + n % 3000);
      killed += article.Killed();
      benchmark::DoNotOptimize(article.Score());
    }
  }
  state.counters["killed"] = double(killed) / double(state.iterations());
  state.counters["headers/s"] = benchmark::Counter(double(kScored) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScoreHeaders)->ArgName("rules")->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
