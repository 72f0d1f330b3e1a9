// SPDX-License-Identifier: GPL-3.0-or-later
// COMPRESS DEFLATE against a private INN 2 through the delay proxy with a
// bandwidth limit (20 ms each way, 1 MB/s): bytes the server sent on the
// wire and the time parchlet-sync took, with and without compression, for
// LIST of 5 000 groups and for 2 000 and 20 000 new headers. A plain timing
// program, run by hand:
//   build/bench/compress_bench
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/DelayProxy.h"
#include "tests/support/InnServer.h"
#include "tests/support/TempHome.h"

namespace {

constexpr int kListGroups = 5000;
constexpr uint64 kBytesPerSecond = 1'000'000;

struct Run {
  const char* group;
  int articles;
};
constexpr Run kRuns[] = {{"bench.small", 2000}, {"bench.large", 20000}};

bool Sync(const std::string& arguments) {
  std::string command = std::string(PARCHLET_SYNC_PATH) + " " + arguments + " > /dev/null";
  int status = std::system(command.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void UseHome(const TempHome& home) {
  setenv("HOME", home.Home().c_str(), 1);
  setenv("XDG_CONFIG_HOME", home.ConfigHome().c_str(), 1);
}

bool Seed(InnServer& inn, const Run& run) {
  return inn.PostEach(run.articles, [&](int i) {
    return InnArticle{.newsgroups = run.group,
                      .messageId = "<" + std::string(run.group) + "." + std::to_string(i) + "@parchlet.test>",
                      .subject = "Re: compression benchmark thread " + std::to_string(i % 50),
                      .from = "Poster " + std::to_string(i % 30) + " <poster" + std::to_string(i % 30) +
                              "@example.test>",
                      .references = i > 1 ? "<" + std::string(run.group) + ".1@parchlet.test>" : "",
                      .body = "A body line.\n"};
  }) == B_OK;
}

// Runs the tool once and reports what the server sent and how long it took.
bool Measure(const DelayProxy& proxy, const std::string& arguments, const std::string& what) {
  uint64 before = proxy.BytesDown();
  auto start = std::chrono::steady_clock::now();
  bool done = Sync(arguments);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-40s %10.1f kB on the wire %8.2f s%s\n", what.c_str(), double(proxy.BytesDown() - before) / 1000,
              seconds, done ? "" : " (reported an error)");
  std::fflush(stdout);
  return done;
}

}  // namespace

int main() {
  if (std::string why = InnServer::Unavailable(); !why.empty()) {
    std::fprintf(stderr, "no INN here: %s\n", why.c_str());
    return 1;
  }
  InnOptions options;
  for (const Run& run : kRuns) options.groups.push_back(run.group);
  for (int i = 0; i < kListGroups; ++i) options.groups.push_back("bench.list.group" + std::to_string(i));
  InnServer inn;
  if (inn.Start(options) != B_OK) {
    std::fprintf(stderr, "INN did not start: %s\n", inn.Error().c_str());
    return 1;
  }
  DelayProxy proxy(inn.Port(), std::chrono::milliseconds(20), kBytesPerSecond);
  const std::string server = proxy.ServerName();
  const char* const modes[] = {"--no-compress", "--compress"};
  // One home per mode and group, each subscribed before its articles arrive.
  std::vector<TempHome> homes(4);
  for (int mode = 0; mode < 2; ++mode) {
    for (int run = 0; run < 2; ++run) {
      TempHome& home = homes[size_t(mode * 2 + run)];
      UseHome(home);
      bool ok = Sync(std::string("add-server ") + modes[mode] + " " + server);
      ok = ok && (run == 0 ? Measure(proxy, "get-list " + server,
                                     std::string("LIST, ") + std::to_string(kListGroups) + " groups, " + modes[mode])
                           : Sync("get-list " + server));
      ok = ok && Sync("subscribe " + server + " " + kRuns[run].group) && Sync("headers");
      if (!ok) {
        std::fprintf(stderr, "setting up failed\n");
        return 1;
      }
    }
  }
  for (const Run& run : kRuns) {
    if (!Seed(inn, run)) {
      std::fprintf(stderr, "seeding %s failed\n", run.group);
      return 1;
    }
  }
  for (int run = 0; run < 2; ++run) {
    for (int mode = 0; mode < 2; ++mode) {
      UseHome(homes[size_t(mode * 2 + run)]);
      Measure(proxy, "headers", std::to_string(kRuns[run].articles) + " headers, " + modes[mode]);
    }
  }
  return 0;
}
