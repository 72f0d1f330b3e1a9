// SPDX-License-Identifier: GPL-3.0-or-later
// `parchlet-sync headers` for 2 000 new articles of a private INN 2, on
// loopback and through the 20 ms-per-direction delay proxy: the whole
// program as a user runs it from cron, process start included. A plain
// timing program, run by hand:
//   build/bench/sync_headers_bench
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/DelayProxy.h"
#include "tests/support/InnServer.h"
#include "tests/support/TempHome.h"

namespace {

constexpr int kArticles = 2000;
constexpr char kGroup[] = "bench.sync";

bool Sync(const std::string& arguments) {
  std::string command = std::string(PARCHLET_SYNC_PATH) + " " + arguments + " > /dev/null";
  int status = std::system(command.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Seed(InnServer& inn) {
  return inn.PostEach(kArticles, [&](int i) {
    return InnArticle{.newsgroups = kGroup, .messageId = "<sync." + std::to_string(i) + "@parchlet.test>",
                      .subject = "Sync benchmark article " + std::to_string(i), .body = "A body line.\n"};
  }) == B_OK;
}

}  // namespace

int main() {
  if (std::string why = InnServer::Unavailable(); !why.empty()) {
    std::fprintf(stderr, "no INN here: %s\n", why.c_str());
    return 1;
  }
  InnServer inn;
  if (inn.Start({.groups = {kGroup}}) != B_OK) {
    std::fprintf(stderr, "INN did not start: %s\n", inn.Error().c_str());
    return 1;
  }
  DelayProxy proxy(inn.Port(), std::chrono::milliseconds(20));
  // Both homes subscribe first, then the articles arrive.
  TempHome direct, delayed;
  bool ok = true;
  for (auto [home, server] : {std::pair{&direct, inn.ServerName()}, std::pair{&delayed, proxy.ServerName()}}) {
    setenv("HOME", home->Home().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home->ConfigHome().c_str(), 1);
    ok = ok && Sync("add-server " + server) && Sync("get-list " + server) &&
         Sync("subscribe " + server + " " + kGroup) && Sync("headers");
  }
  if (!ok || !Seed(inn)) {
    std::fprintf(stderr, "setting up failed\n");
    return 1;
  }
  for (auto [home, name] : {std::pair{&direct, "loopback"}, std::pair{&delayed, "20 ms delay"}}) {
    setenv("HOME", home->Home().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home->ConfigHome().c_str(), 1);
    auto start = std::chrono::steady_clock::now();
    bool done = Sync("headers");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("parchlet-sync headers, %d new articles, %s: %.3f s%s\n", kArticles, name, seconds,
                done ? "" : " (reported an error)");
  }
  return 0;
}
