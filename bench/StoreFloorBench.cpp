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
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kit/storage/Directory.h"
#include "nntp/NNTPLooper.h"
#include "store/ArticleQueue.h"
#include "store/NewArticle.h"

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
    if (queue.Failed()) state.SkipWithError("an article was not stored");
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
      if (queue.Failed()) state.SkipWithError("an article was not stored");
    }
  }
  for (int step = 0; step < kSteps; ++step)
    state.counters["step" + std::to_string(step + 1) + "_s"] = seconds[step] / double(state.iterations());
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
BENCHMARK(BM_BareFiles)->ArgName("files")->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
