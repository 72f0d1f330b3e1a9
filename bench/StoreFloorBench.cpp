// SPDX-License-Identifier: GPL-3.0-or-later
// What storing a header fetch's articles costs beside the file system's own
// floor: N article files made in a new folder by the overview fetch's
// writers (ArticleQueue and NewArticle: the header lines and every
// attribute), and N bare files with the same content and no attribute,
// made unnamed and linked in the same way, on as many threads. Where the
// two are close, making the files is the cost, whatever the code does.
// It works in a folder under PARCHLET_BENCH_DIR (or /tmp), on that file
// system; nothing is removed until the end, as inodes just freed cost the
// next files a look each, and each run's articles are of a group of its
// own, as ext4 shares attribute blocks between files that have the same.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/storage/Directory.h"
#include "nntp/NNTPLooper.h"
#include "store/ArticleQueue.h"
#include "store/BodySink.h"
#include "store/NewArticle.h"
#include "store/NewsFile.h"

namespace {

class Root {
 public:
  Root() {
    const char* base = getenv("PARCHLET_BENCH_DIR");
    std::string pattern = std::string(base ? base : "/tmp") + "/parchlet-floor-XXXXXX";
    path_ = mkdtemp(pattern.data());
  }
  ~Root() { std::filesystem::remove_all(path_); }
  // A new folder for each run.
  std::string Next() {
    std::string folder = path_ + "/run" + std::to_string(++runs_);
    std::filesystem::create_directory(folder);
    return folder;
  }
  int Runs() const { return runs_; }

 private:
  std::string path_;
  int runs_ = 0;
};

Root& TheRoot() {
  static Root root;
  return root;
}

// Which article, and why: a full disk is the usual cause (the four steps
// keep 600 000 files, about 5 GB, until the end).
void SkipIfFailed(benchmark::State& state, const ArticleQueue& queue) {
  std::optional<ArticleQueue::Failure> failed = queue.Failed();
  if (!failed) return;
  const std::string why = "article " + std::to_string(failed->number) + " (" + failed->name +
                          ") was not stored: " + std::strerror(-failed->status);
  state.SkipWithError(why.c_str());
}

std::string Headers(int run, int i, std::string* id) {
  *id = "floor." + std::to_string(run) + "." + std::to_string(i) + "@parchlet.test";
  return "Subject: " + std::string(i % 40 < 20 ? "" : "Re: ") + "Benchmark thread " + std::to_string(i % 40) +
         "\nFrom: Poster " + std::to_string(i % 50) + " <poster" + std::to_string(i % 50) +
         "@example.test>\nDate: Mon, 18 Dec 2023 09:05:07 +0100\nMessage-ID: <" + *id +
         ">\nLines: 2\nXref: parchlet.test bench.floor:" + std::to_string(i + 1) + "\n";
}

// state.range(0): articles.
void BM_StoreArticles(benchmark::State& state) {
  const int articles = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::string path = TheRoot().Next();
    BDirectory folder(path.c_str());
    const std::string group = "bench.floor" + std::to_string(TheRoot().Runs());
    std::vector<NewArticle> made;
    std::vector<std::string> names;
    for (int i = 0; i < articles; ++i) {
      std::string id;
      std::string headers = Headers(TheRoot().Runs(), i, &id);
      made.emplace_back(group, i + 1, id, std::move(headers), 1702886707);
      names.push_back(id);
    }
    state.ResumeTiming();
    ArticleQueue queue(folder, NNTPLooper::OverviewWriters());
    for (int i = 0; i < articles; ++i) queue.Add(i + 1, std::move(names[i]), std::move(made[i]));
    queue.Finish(false);
    SkipIfFailed(state, queue);
  }
  state.counters["writers"] = NNTPLooper::OverviewWriters();
}

// Four steps of 50 000 articles into one folder, as four capped fetches of
// a group of 200 000 store them: whether a step costs more as the folder
// grows. Each step's seconds are a counter; the time is the four together.
void BM_StoreSteps(benchmark::State& state) {
  constexpr int kStep = 50000;
  constexpr int kSteps = 4;
  double seconds[kSteps] = {};
  for (auto _ : state) {
    std::string path = TheRoot().Next();
    BDirectory folder(path.c_str());
    const std::string group = "bench.floor" + std::to_string(TheRoot().Runs());
    for (int step = 0; step < kSteps; ++step) {
      std::vector<NewArticle> made;
      std::vector<std::string> names;
      for (int i = step * kStep; i < (step + 1) * kStep; ++i) {
        std::string id;
        std::string headers = Headers(TheRoot().Runs(), i, &id);
        made.emplace_back(group, i + 1, id, std::move(headers), 1702886707);
        names.push_back(id);
      }
      auto start = std::chrono::steady_clock::now();
      ArticleQueue queue(folder, NNTPLooper::OverviewWriters());
      for (int i = 0; i < kStep; ++i) queue.Add(step * kStep + i + 1, std::move(names[size_t(i)]), std::move(made[size_t(i)]));
      queue.Finish(false);
      seconds[step] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      SkipIfFailed(state, queue);
    }
  }
  for (int step = 0; step < kSteps; ++step)
    state.counters["step" + std::to_string(step + 1) + "_s"] = seconds[step] / double(state.iterations());
}

// 2 000 bodies into files that hold their header and every attribute, one
// after the other as a body fetch stores them. state.range(0): 0 is the
// store's way (BodySink: the whole article staged, the attributes copied,
// renamed over the old file, which costs ext4 a flush); 1 appends the body
// to the file and then marks it stored, which a file with the full header
// would allow.
void BM_StoreBodies(benchmark::State& state) {
  constexpr int kBodies = 2000;
  const bool append = state.range(0) == 1;
  std::string body = "\n";
  for (int line = 1; line <= 40; ++line) body += "Body line " + std::to_string(line) + " of a benchmark article.\n";
  for (auto _ : state) {
    state.PauseTiming();
    std::string path = TheRoot().Next();
    BDirectory folder(path.c_str());
    const std::string group = "bench.floor" + std::to_string(TheRoot().Runs());
    std::vector<std::string> names, heads;
    {
      ArticleQueue queue(folder, NNTPLooper::OverviewWriters());
      for (int i = 0; i < kBodies; ++i) {
        std::string id;
        heads.push_back(Headers(TheRoot().Runs(), i, &id));
        names.push_back(id);
        queue.Add(i + 1, id, NewArticle(group, i + 1, id, heads.back(), 1702886707));
      }
      queue.Finish(false);
    }
    sync();
    state.ResumeTiming();
    BodySink sink(folder);
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string& name = names[i];
      if (append) {
        NewsFile file(&folder, name.c_str(), B_READ_WRITE);
        if (file.Seek(0, SEEK_END) < 0 || file.Write(body.data(), body.size()) != ssize_t(body.size()) ||
            file.SetHasBody(true) != B_OK)
          state.SkipWithError("a body was not appended");
        continue;
      }
      sink.Begin(name);
      sink.Append(heads[i]);
      sink.Append(body);
      if (sink.Commit(40) != B_OK) state.SkipWithError("a body was not stored");
    }
  }
  state.counters["bodies"] = kBodies;
}

// The same number of files, content only, on as many threads.
void BM_BareFiles(benchmark::State& state) {
  const int files = int(state.range(0));
  const unsigned threads = NNTPLooper::OverviewWriters();
  std::string id;
  const std::string content = Headers(0, 0, &id);
  for (auto _ : state) {
    std::string path = TheRoot().Next();
    int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY);
    std::atomic<int> next{0};
    std::vector<std::thread> writers;
    for (unsigned t = 0; t < threads; ++t)
      writers.emplace_back([&] {
        for (int i; (i = next++) < files;) {
          int fd = openat(folder, ".", O_TMPFILE | O_RDWR, 0644);
          if (write(fd, content.data(), content.size()) != ssize_t(content.size())) state.SkipWithError("write");
          std::string self = "/proc/self/fd/" + std::to_string(fd);
          std::string name = "bare." + std::to_string(i) + "@parchlet.test";
          linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW);
          close(fd);
        }
      });
    for (std::thread& writer : writers) writer.join();
    close(folder);
  }
  state.counters["threads"] = threads;
}

}  // namespace

BENCHMARK(BM_StoreArticles)->ArgName("articles")->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StoreSteps)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StoreBodies)->ArgName("append")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareFiles)->ArgName("files")->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
