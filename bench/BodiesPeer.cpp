// SPDX-License-Identifier: GPL-3.0-or-later
// A private INN 2 with 200 articles and the 20 ms-per-direction delay
// proxy in front of it, for timing whole processes by hand: it makes a
// home per way of reaching it, with the group subscribed and its headers
// fetched (every body still remote), prints where they are, and serves
// until its standard input closes.
//   build/bench/bodies_peer /tmp/bodies-peer
// then, for example, as often as wanted:
//   rm -rf /tmp/h && cp -a /tmp/bodies-peer/delayed /tmp/h &&
//   HOME=/tmp/h XDG_CONFIG_HOME=/tmp/h/.config parchlet-sync bodies
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "bench/BenchBodies.h"
#include "tests/support/DelayProxy.h"
#include "tests/support/InnServer.h"

namespace {

constexpr int kArticles = 200;
constexpr char kGroup[] = "bench.bodies";

bool Seed(InnServer& inn) {
  return inn.PostEach(kArticles, [&](int i) {
    return InnArticle{.newsgroups = kGroup, .messageId = "<body." + std::to_string(i) + "@parchlet.test>",
                      .subject = "Re: Benchmark article number " + std::to_string(i),
                      .from = "Bench Poster <poster" + std::to_string(i % 50) + "@example.test>",
                      .date = "Mon, 18 Dec 2023 09:05:07 +0100",
                      .extraHeaders = {"Organization: Parchlet benchmarks"}, .body = BodyOf(i)};
  }) == B_OK;
}

bool Sync(const std::string& home, const std::string& arguments) {
  std::string command = "HOME=" + home + " XDG_CONFIG_HOME=" + home + "/.config " + PARCHLET_SYNC_PATH + " " +
                        arguments + " > /dev/null";
  int status = std::system(command.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A home whose group has every header and no body; `options` go to add-server.
bool MakeHome(const std::string& home, const std::string& server, const std::string& options) {
  mkdir(home.c_str(), 0700);
  mkdir((home + "/.config").c_str(), 0700);
  return Sync(home, "add-server " + options + server) && Sync(home, "subscribe --backlog all " + server + " " + kGroup) &&
         Sync(home, "headers");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bodies_peer FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  if (std::string why = InnServer::Unavailable(); !why.empty()) {
    std::fprintf(stderr, "no INN here: %s\n", why.c_str());
    return 1;
  }
  InnServer inn;
  if (inn.Start({.groups = {kGroup}}) != B_OK || !Seed(inn)) {
    std::fprintf(stderr, "INN did not start or take the articles: %s\n", inn.Error().c_str());
    return 1;
  }
  DelayProxy proxy(inn.Port(), std::chrono::milliseconds(20));
  mkdir(folder.c_str(), 0700);
  bool ok = MakeHome(folder + "/loopback", inn.ServerName(), "") &&
            MakeHome(folder + "/delayed", proxy.ServerName(), "") &&
            MakeHome(folder + "/loopback-plain", inn.ServerName(), "--no-compress ") &&
            MakeHome(folder + "/delayed-plain", proxy.ServerName(), "--no-compress ");
  if (!ok) {
    std::fprintf(stderr, "making the homes failed\n");
    return 1;
  }
  std::printf("INN on port %u, the delay proxy on port %u; homes in %s: loopback, delayed, "
              "loopback-plain, delayed-plain (without compression)\n",
              unsigned(inn.Port()), unsigned(proxy.Port()), folder.c_str());
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
