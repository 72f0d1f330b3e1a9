// SPDX-License-Identifier: GPL-3.0-or-later
// The set-up for timing header fetches as whole processes: a private INN 2
// with 2 000 and 20 000 articles in two groups, delay proxies of 20 ms and
// 100 ms each way, and for every case a pool of fresh homes (parchlet-sync
// and, when installed, tin), each used by one run only. It prints the
// commands to time and keeps everything up until its input ends:
//   build/bench/header_fetch_setup [runs-per-pool]
// PARCHLET_SYNC in the environment of a run names another parchlet-sync
// to time (an earlier build). Each printed command takes the next unused home of its pool, so every
// timed run fetches all the articles anew; a pool holds runs-per-pool homes
// (default 14: a warm-up and five runs each of two commands, and spare).
// Start each timed run of parchlet-sync in a second of its own (pair by
// pair, with a pause to the next second between pairs): every home fetches
// the same articles, and a run in the same second as the one before writes
// the same attributes, fetch time included, so ext4, which shares identical
// attribute blocks between files, shares each block with the earlier copy
// and frees the new one (with `discard`, a wait a file). A user fetches an
// article once and never pays that. Removing earlier runs' files instead
// leaves the inodes just freed, which ext4 steps over one by one when it
// makes the next run's files.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/DelayProxy.h"
#include "tests/support/InnServer.h"

namespace {

struct Size {
  const char* group;
  int articles;
};
constexpr Size kSizes[] = {{"bench.h2k", 2000}, {"bench.h20k", 20000}};

bool Run(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Threads of a few dozen subjects, a References chain, a header the
// overview does not carry: what a busy group looks like.
bool Seed(InnServer& inn, const Size& size) {
  const std::string group = size.group;
  return inn.PostEach(size.articles, [&](int i) {
    auto id = [&](int n) { return "<" + group + "." + std::to_string(n) + "@parchlet.test>"; };
    return InnArticle{.newsgroups = group,
                      .messageId = id(i),
                      .subject = (i % 40 < 20 ? "" : "Re: ") + std::string("Benchmark thread ") +
                                 std::to_string(i % 40),
                      .from = "Poster " + std::to_string(i % 50) + " <poster" + std::to_string(i % 50) +
                              "@example.test>",
                      .date = "Mon, 18 Dec 2023 09:05:07 +0100",
                      .references = i > 40 ? id(i - 40) : "",
                      .extraHeaders = {"Organization: Parchlet benchmarks"},
                      .body = "A body line.\nAnother body line.\n"};
  }) == B_OK;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

struct Link {
  const char* name;
  uint16 port;
};

// Fresh homes for parchlet-sync: the server added, its list fetched (what
// the server offers is then known, as for any user who chose a group),
// the group subscribed with its whole backlog; copies of one made so.
bool MakeParchletPool(const std::string& pool, const std::string& sync, uint16 port, const Size& size, int homes) {
  const std::string first = pool + "/1";
  const std::string env = "HOME=" + Quoted(first) + " XDG_CONFIG_HOME=" + Quoted(first + "/.config") +
                          " XDG_CACHE_HOME=" + Quoted(first + "/.cache") + " ";
  const std::string server = "127.0.0.1:" + std::to_string(port);
  if (!Run("mkdir -p " + Quoted(first + "/.config")) ||
      !Run(env + Quoted(sync) + " add-server " + server + " >/dev/null") ||
      !Run(env + Quoted(sync) + " get-list " + server + " >/dev/null") ||
      !Run(env + Quoted(sync) + " subscribe --backlog all " + server + " " + size.group + " >/dev/null"))
    return false;
  for (int n = 2; n <= homes; ++n)
    if (!Run("cp -a " + Quoted(first) + " " + Quoted(pool + "/" + std::to_string(n)))) return false;
  return true;
}

// Fresh homes for tin: the group subscribed with nothing read, overview
// files cached as the comparison asks.
bool MakeTinPool(const std::string& pool, const Size& size, int homes) {
  for (int n = 1; n <= homes; ++n) {
    const std::string home = pool + "/" + std::to_string(n);
    if (!Run("mkdir -p " + Quoted(home + "/.tin"))) return false;
    std::ofstream(home + "/.newsrc") << size.group << ": \n";
    std::ofstream(home + "/.tin/tinrc") << "cache_overview_files=ON\n";
  }
  return true;
}

// `run KIND CASE` takes the next unused home of pool KIND-CASE and runs
// the fetch in it, with nothing but the shell's own commands before it
// (a mkdir or an env process would be timed with the run).
void WriteRunScript(const std::string& root, const std::string& sync) {
  std::ofstream script(root + "/run");
  script << "#!/bin/sh\n"
            "# run KIND CASE PORT: the fetch in the next unused home of pool KIND-CASE.\n"
            "pool=" << Quoted(root) << "/$1-$2\n"
            "n=1\n"
            "while [ -d \"$pool/$n\" ]; do\n"
            "  if [ ! -e \"$pool/claim.$n\" ]; then\n"
            "    : > \"$pool/claim.$n\"\n"
            "    home=\"$pool/$n\"\n"
            "    export HOME=\"$home\"\n"
            "    if [ \"$1\" = parchlet ]; then\n"
            "      export XDG_CONFIG_HOME=\"$home/.config\" XDG_CACHE_HOME=\"$home/.cache\"\n"
            "      exec \"${PARCHLET_SYNC:-" << sync << "}\" headers\n"
            "    else\n"
            "      cd \"$home\" && export NNTPSERVER=127.0.0.1 NNTPPORT=\"$3\" && exec tin -r -u -Q\n"
            "    fi\n"
            "  fi\n"
            "  n=$((n + 1))\n"
            "done\n"
            "echo \"no unused home left in $pool\" >&2\n"
            "exit 1\n";
  script.close();
  chmod((root + "/run").c_str(), 0755);
}

}  // namespace

int main(int argc, char** argv) {
  const int homes = argc > 1 ? std::atoi(argv[1]) : 14;
  if (std::string why = InnServer::Unavailable(); !why.empty()) {
    std::fprintf(stderr, "no private INN here: %s\n", why.c_str());
    return 1;
  }
  const bool tin = Run("command -v tin >/dev/null");
  InnServer inn;
  if (inn.Start({.groups = {kSizes[0].group, kSizes[1].group}}) != B_OK) {
    std::fprintf(stderr, "INN did not start: %s\n", inn.Error().c_str());
    return 1;
  }
  auto seeding = std::chrono::steady_clock::now();
  for (const Size& size : kSizes)
    if (!Seed(inn, size)) {
      std::fprintf(stderr, "seeding %s failed\n", size.group);
      return 1;
    }
  std::fprintf(stderr, "seeded in %.1f s\n",
               std::chrono::duration<double>(std::chrono::steady_clock::now() - seeding).count());
  DelayProxy near(inn.Port(), std::chrono::milliseconds(20));
  DelayProxy far(inn.Port(), std::chrono::milliseconds(100));
  const Link links[] = {{"loopback", inn.Port()}, {"20ms", near.Port()}, {"100ms", far.Port()}};

  char pattern[] = "/tmp/parchlet-fetchbench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string root = pattern;
  // INN runs as news when started by root; our homes stay ours.
  const std::string sync = PARCHLET_SYNC_PATH;
  WriteRunScript(root, sync);
  for (const Size& size : kSizes)
    for (const Link& link : links) {
      const std::string name = std::to_string(size.articles) + "-" + link.name;
      if (!MakeParchletPool(root + "/parchlet-" + name, sync, link.port, size, homes) ||
          (tin && !MakeTinPool(root + "/tin-" + name, size, homes))) {
        std::fprintf(stderr, "making the homes of %s failed\n", name.c_str());
        return 1;
      }
    }

  std::printf("# Header fetch set-up in %s; INN 2 on port %u (%s), proxies on %u (20 ms) and %u (100 ms).\n",
              root.c_str(), unsigned(inn.Port()), tin ? "tin installed" : "no tin", unsigned(near.Port()),
              unsigned(far.Port()));
  std::printf("# Each line: case, then parchlet-sync, tin, and one bare OVER of the same range.\n");
  std::printf("# Start each timed parchlet-sync run in a second of its own (see the top of the source).\n");
  for (const Size& size : kSizes)
    for (const Link& link : links) {
      const std::string name = std::to_string(size.articles) + "-" + link.name;
      std::printf("%s\t%s/run parchlet %s %u\t%s/run tin %s %u\t%s %u %s 1-%d\n", name.c_str(), root.c_str(),
                  name.c_str(), unsigned(link.port), root.c_str(), name.c_str(), unsigned(link.port),
                  OVER_CLIENT_PATH, unsigned(link.port), size.group, size.articles);
    }
  std::fflush(stdout);
  std::fprintf(stderr, "ready; end the input (Ctrl-D) to stop and clean up\n");
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  Run("rm -rf " + Quoted(root));
  return 0;
}
