// SPDX-License-Identifier: GPL-3.0-or-later
// `parchlet-sync get-list` as a whole process against the scripted server:
// a real-sized list of 1 000 000 groups, a LIST that never ends (cut off
// by its 512 MiB budget) of long names and of short ones, and a COMPRESS
// stream of short names that inflates past that budget. Prints each run's
// time, its peak resident memory and its exit code. A plain program, run by hand:
//   build/bench/list_memory_bench [path/to/parchlet-sync]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/net/DeflateStream.h"
#include "nntp/ReplyLimits.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TempHome.h"

namespace {

struct RunResult {
  int exitCode = -1;
  double seconds = 0;
  double peakMiB = 0;
};

// The program with `arguments`, its output to /dev/null, timed, and its
// own peak resident size as the kernel kept it (through peak_rss: a child
// of this process would count the list the scripted server holds).
RunResult Run(const std::string& program, const std::vector<std::string>& arguments) {
  const std::string resultFile = std::string(std::getenv("HOME")) + "/peak";
  std::vector<std::string> argv{PEAK_RSS_PATH, resultFile, program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (std::string& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  std::fflush(stdout);
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execv(PEAK_RSS_PATH, pointers.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  RunResult result;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  long peak = 0;
  if (FILE* file = std::fopen(resultFile.c_str(), "r")) {
    if (std::fscanf(file, "%d %ld", &result.exitCode, &peak) != 2) result.exitCode = -1;
    std::fclose(file);
  }
  result.peakMiB = double(peak) / 1024.0;
  return result;
}

// Names in a shuffled order, as a real server's active file is.
std::string ListOf(int groups) {
  std::string text = "215 list of newsgroups follows\r\n";
  for (int i = 0; i < groups; ++i) {
    int n = int((uint64_t(i) * 7919) % uint64_t(groups));
    text += "hier" + std::to_string(n % 37) + ".topic" + std::to_string(n) + ".discussion " + std::to_string(n * 3) +
            " " + std::to_string(n) + " y\r\n";
  }
  return text + ".\r\n";
}

void Measure(const std::string& program, const char* what, ScriptedServer& server,
             std::vector<std::string> addOptions = {}) {
  TempHome home;
  setenv("HOME", home.Home().c_str(), 1);
  setenv("XDG_CONFIG_HOME", home.ConfigHome().c_str(), 1);
  setenv("XDG_CACHE_HOME", home.CacheHome().c_str(), 1);
  addOptions.insert(addOptions.begin(), "add-server");
  addOptions.push_back(server.ServerName());
  RunResult added = Run(program, addOptions);
  RunResult result = Run(program, {"get-list", server.ServerName()});
  std::printf("get-list, %-26s %7.2f s, peak resident %7.1f MiB (add-server: %.1f MiB), exit code %d\n", what,
              result.seconds, result.peakMiB, added.peakMiB, result.exitCode);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : PARCHLET_SYNC_PATH;
  ScriptedServer real({{"LIST", ScriptedReply::Raw(ListOf(1000000))}});
  Measure(program, "1 000 000 groups:", real);
  std::string flood;
  for (int i = 0; i < 1000; ++i) flood += "alt.flood.group" + std::to_string(i) + " 1 1 y\r\n";
  ScriptedServer endless({{"LIST", ScriptedReply::Raw("215 list follows\r\n").ThenForever(flood)}});
  Measure(program, "a list that never ends:", endless);
  std::string shortNames;
  for (int i = 0; i < 1000; ++i) shortNames += "g." + std::to_string(i) + " 1 1 y\r\n";
  ScriptedServer endlessShort({{"LIST", ScriptedReply::Raw("215 list follows\r\n").ThenForever(shortNames)}});
  Measure(program, "short names, never ending:", endlessShort);
  // COMPRESS DEFLATE: a few MiB of stream that inflate past the budget.
  const std::string started = "206 Compression active\r\n";
  std::string bomb, block;
  BDeflateStream deflate;
  deflate.Compress("215 list follows\r\n", 18, &bomb);
  while (block.size() < (1 << 20)) block += shortNames;
  for (size_t inflated = 0; inflated <= ReplyLimits().list / 4 * 5; inflated += block.size())
    deflate.Compress(block.data(), block.size(), &bomb);
  ScriptedServer compressed({
      {"CAPABILITIES", ScriptedReply::Text("101 Capability list:\nVERSION 2\nREADER\nCOMPRESS DEFLATE\n.")},
      {"COMPRESS DEFLATE", ScriptedReply::Raw(started + bomb).SplitAt({started.size()})},
  });
  std::printf("(the bomb: %.1f MiB of deflate)\n", double(bomb.size()) / (1 << 20));
  Measure(program, "a COMPRESS bomb of them:", compressed, {"--compress"});
  return 0;
}
