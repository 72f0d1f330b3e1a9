// SPDX-License-Identifier: GPL-3.0-or-later
// The set-up for timing a big group as whole processes: a private INN 2
// with a group of 200 000 articles (bench.h200k), one of 2 000 with bodies
// (bench.b2k) and one of a single article (bench.tiny), a delay proxy of
// 100 ms each way, and pools of fresh homes, each used by one run only:
//   build/bench/big_group_setup [runs-per-pool]
// It prints the commands to time (each line: a row, then its commands)
// and keeps everything up until its input ends. `run KIND CASE ...` takes
// the next unused home of pool KIND-CASE:
//   run sync CASE PORT TIMES     parchlet-sync headers, TIMES in a row, as a
//                                user catches up (today 50 000 a run)
//   run steps CASE PORT TIMES    the same, each run's seconds on stderr
//   run window CASE TIMES [idle] the window: the group shown, then "Get new
//                                headers" TIMES (with "idle", its memory a
//                                second after)
//   run tin CASE PORT            tin -r -u -Q, overview files cached
//   run bodies CASE PORT         parchlet-sync bodies: every body of bench.b2k
// The one home that fetched the group whole (whole-200000) serves the rows that want
// the 200 000 articles stored: a fetch with nothing new, the window's open,
// expire with nothing to expire. Start each timed run of a fetch in a
// second of its own (see header_fetch_setup).
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/BenchBodies.h"
#include "tests/support/DelayProxy.h"
#include "tests/support/InnServer.h"

namespace {

constexpr const char* kBig = "bench.h200k";
constexpr int kBigArticles = 200000;
constexpr const char* kBodies = "bench.b2k";
constexpr int kBodyArticles = 2000;
constexpr const char* kTiny = "bench.tiny";

bool Run(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// As header_fetch_setup's groups: threads of forty subjects, a References
// chain, a header the overview does not carry.
bool Seed(InnServer& inn) {
  auto id = [](const std::string& group, int n) { return "<" + group + "." + std::to_string(n) + "@parchlet.test>"; };
  auto article = [&](const std::string& group, int i, std::string body) {
    return InnArticle{.newsgroups = group,
                      .messageId = id(group, i),
                      .subject = (i % 40 < 20 ? "" : "Re: ") + std::string("Benchmark thread ") + std::to_string(i % 40),
                      .from = "Poster " + std::to_string(i % 50) + " <poster" + std::to_string(i % 50) +
                              "@example.test>",
                      .date = "Mon, 18 Dec 2023 09:05:07 +0100",
                      .references = i > 40 ? id(group, i - 40) : "",
                      .extraHeaders = {"Organization: Parchlet benchmarks"},
                      .body = std::move(body)};
  };
  return inn.PostEach(1, [&](int i) { return article(kTiny, i, "A body line.\n"); }) == B_OK &&
         inn.PostEach(kBodyArticles, [&](int i) { return article(kBodies, i, BodyOf(i)); }) == B_OK &&
         inn.PostEach(kBigArticles, [&](int i) { return article(kBig, i, "A body line.\nAnother body line.\n"); }) ==
             B_OK;
}

std::string Env(const std::string& home) {
  return "HOME=" + Quoted(home) + " XDG_CONFIG_HOME=" + Quoted(home + "/.config") +
         " XDG_CACHE_HOME=" + Quoted(home + "/.cache") + " ";
}

// A home with the server added, its list fetched (what it offers is then
// known) and `group` subscribed with its whole backlog; `fetches` runs of
// `command` made in it (headers or nothing).
bool MakeHome(const std::string& home, const std::string& sync, const std::string& server, const std::string& group,
              const std::string& options, const std::string& command, int fetches) {
  const std::string env = Env(home);
  if (!Run("mkdir -p " + Quoted(home + "/.config")) ||
      !Run(env + Quoted(sync) + " add-server " + options + server + " >/dev/null") ||
      !Run(env + Quoted(sync) + " get-list " + server + " >/dev/null") ||
      !Run(env + Quoted(sync) + " subscribe --backlog all " + server + " " + group + " >/dev/null"))
    return false;
  for (int i = 0; i < fetches; ++i)
    if (!Run(env + Quoted(sync) + " " + command + " >/dev/null")) return false;
  return true;
}

bool Copies(const std::string& pool, int homes) {
  for (int n = 2; n <= homes; ++n)
    if (!Run("cp -a " + Quoted(pool + "/1") + " " + Quoted(pool + "/" + std::to_string(n)))) return false;
  return true;
}

bool MakePool(const std::string& pool, const std::string& sync, const std::string& server, const std::string& group,
              const std::string& options, int fetches, int homes) {
  return MakeHome(pool + "/1", sync, server, group, options, "headers", fetches) && Copies(pool, homes);
}

bool MakeTinPool(const std::string& pool, const std::string& group, int homes) {
  for (int n = 1; n <= homes; ++n) {
    const std::string home = pool + "/" + std::to_string(n);
    if (!Run("mkdir -p " + Quoted(home + "/.tin"))) return false;
    std::ofstream(home + "/.newsrc") << group << ": \n";
    std::ofstream(home + "/.tin/tinrc") << "cache_overview_files=ON\n";
  }
  return true;
}

// Only the shell's own commands before the timed program (see
// header_fetch_setup). A pool's homes are claimed one by one; the kinds
// that change nothing all use the one home that holds the whole group.
void WriteRunScript(const std::string& root, const std::string& sync, const std::string& window) {
  std::ofstream script(root + "/run");
  script << "#!/bin/bash\n"
            "# run KIND CASE PORT [TIMES]: see big_group_setup.\n"
            "sync=\"${PARCHLET_SYNC:-" << sync << "}\"\n"
            "window=\"${WINDOW_RUN:-" << window << "}\"\n"
            "case \"$1\" in\n"
            "  refetch|open|expire) home=" << Quoted(root) << "/whole-$2/1 ;;\n"
            "  *) pool=" << Quoted(root) << "/$1-$2\n"
            "     n=1\n"
            "     while [ $n -le 1000 ] && { [ ! -d \"$pool/$n\" ] || [ -e \"$pool/claim.$n\" ]; }; do n=$((n + 1)); done\n"
            "     [ -d \"$pool/$n\" ] || { echo \"no unused home left in $pool\" >&2; exit 1; }\n"
            "     : > \"$pool/claim.$n\"\n"
            "     home=\"$pool/$n\" ;;\n"
            "esac\n"
            "export HOME=\"$home\" XDG_CONFIG_HOME=\"$home/.config\" XDG_CACHE_HOME=\"$home/.cache\"\n"
            "case \"$1\" in\n"
            "  sync) for ((i = 0; i < $4; i++)); do \"$sync\" headers || exit 1; done ;;\n"
            "  steps) for ((i = 1; i <= $4; i++)); do t=$EPOCHREALTIME; \"$sync\" headers || exit 1;\n"
            "         echo \"step $i $(( (${EPOCHREALTIME/./} - ${t/./}) / 1000 )) ms\" >&2; done ;;\n"
            "  window) exec \"$window\" fetch " << kBig << " $3 $4 ;;\n"
            "  open) exec \"$window\" open " << kBig << " ;;\n"
            "  refetch|tiny) exec \"$sync\" headers ;;\n"
            "  expire) exec \"$sync\" expire --days 90 ;;\n"
            "  bodies) exec \"$sync\" bodies ;;\n"
            "  tin) cd \"$home\" && export NNTPSERVER=127.0.0.1 NNTPPORT=\"$3\" && exec tin -r -u -Q ;;\n"
            "esac\n";
  script.close();
  chmod((root + "/run").c_str(), 0755);
}

}  // namespace

int main(int argc, char** argv) {
  const int homes = argc > 1 ? std::atoi(argv[1]) : 8;
  if (std::string why = InnServer::Unavailable(); !why.empty()) {
    std::fprintf(stderr, "no private INN here: %s\n", why.c_str());
    return 1;
  }
  InnServer inn;
  if (inn.Start({.groups = {kBig, kBodies, kTiny}}) != B_OK) {
    std::fprintf(stderr, "INN did not start: %s\n", inn.Error().c_str());
    return 1;
  }
  auto seeding = std::chrono::steady_clock::now();
  if (!Seed(inn)) {
    std::fprintf(stderr, "seeding failed: %s\n", inn.Error().c_str());
    return 1;
  }
  std::fprintf(stderr, "seeded in %.1f s\n",
               std::chrono::duration<double>(std::chrono::steady_clock::now() - seeding).count());
  DelayProxy far(inn.Port(), std::chrono::milliseconds(100));
  char pattern[] = "/tmp/parchlet-bigbench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string root = pattern;
  const std::string sync = PARCHLET_SYNC_PATH;
  WriteRunScript(root, sync, WINDOW_RUN_PATH);
  const std::string near = inn.ServerName(), delayed = far.ServerName();
  const std::string big = std::to_string(kBigArticles);
  bool made = MakePool(root + "/sync-" + big + "-100ms", sync, delayed, kBig, "", 0, homes) &&
              MakeTinPool(root + "/tin-" + big + "-100ms", kBig, homes) &&
              MakePool(root + "/sync-" + big + "-loopback", sync, near, kBig, "", 0, homes) &&
              MakePool(root + "/steps-" + big + "-loopback", sync, near, kBig, "", 0, homes) &&
              MakePool(root + "/window-" + big + "-loopback", sync, near, kBig, "", 0, homes) &&
              // Fetched whole; a fetch with nothing new changes nothing, so one home serves every run.
              MakeHome(root + "/whole-" + big + "/1", sync, near, kBig, "", "headers", 4) &&
              MakePool(root + "/bodies-2000-loopback", sync, near, kBodies, "", 1, homes) &&
              MakePool(root + "/bodies-2000-100ms", sync, delayed, kBodies, "", 1, homes) &&
              MakePool(root + "/tiny-100ms", sync, delayed, kTiny, "", 0, homes) &&
              MakePool(root + "/tiny-100ms-plain", sync, delayed, kTiny, "--no-compress ", 0, homes) &&
              MakePool(root + "/tiny-loopback", sync, near, kTiny, "", 0, homes);
  if (!made) {
    std::fprintf(stderr, "making the homes failed\n");
    return 1;
  }
  const std::string run = root + "/run";
  const unsigned port = inn.Port(), farPort = far.Port();
  const std::string whole = root + "/whole-" + big + "/1";
  std::printf("# Big group set-up in %s; INN 2 on port %u, the 100 ms proxy on %u.\n", root.c_str(), port, farPort);
  std::printf("# Each line: the row, then its commands (Parchlet first).\n");
  auto row = [](const std::string& name, const std::vector<std::string>& commands) {
    std::string line = name;
    for (const std::string& command : commands) line += "\t" + command;
    std::printf("%s\n", line.c_str());
  };
  const std::string p = " " + std::to_string(port), fp = " " + std::to_string(farPort);
  row("200 000 new headers, 100 ms, as a user gets them",
      {run + " sync " + big + "-100ms" + fp + " 4", run + " tin " + big + "-100ms" + fp,
       std::string(OVER_CLIENT_PATH) + fp + " " + kBig + " 1-" + big});
  row("re-fetch with nothing new, loopback", {run + " refetch " + big, std::string(OVER_CLIENT_PATH) + p + " " + kBig + " -"});
  row("the four 50 000 steps, loopback (seconds of each on stderr)",
      {run + " steps " + big + "-loopback" + p + " 4", std::string(STORE_FLOOR_BENCH_PATH) + " --benchmark_filter=Steps"});
  row("Get new headers in the window, loopback", {run + " window " + big + "-loopback 4", run + " sync " + big + "-loopback" + p + " 4"});
  row("a fresh open of the same group in the window", {run + " open " + big});
  row("2 000 bodies, 100 ms", {run + " bodies 2000-100ms", std::string(BARE_BODIES_PATH) + fp + " 2000 " + kBodies});
  row("2 000 bodies, loopback", {run + " bodies 2000-loopback", std::string(BARE_BODIES_PATH) + p + " 2000 " + kBodies});
  row("round trips before the first data: one article, 100 ms each way, compression on / off, loopback",
      {run + " tiny 100ms", run + " tiny 100ms-plain", run + " tiny loopback"});
  row("expire --days 90 with nothing to expire", {run + " expire " + big, "find " + whole + "/News/" + kBig + " -mtime +90"});
  std::fflush(stdout);
  std::fprintf(stderr, "ready; end the input (Ctrl-D) to stop and clean up\n");
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  Run("rm -rf " + Quoted(root));
  return 0;
}
