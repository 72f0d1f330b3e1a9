// SPDX-License-Identifier: GPL-3.0-or-later
// `parchlet-sync save` of a 1 GiB file posted in 32 yEnc parts of 32 MiB
// (each article about 33 MiB, under the 64 MiB body limit), from the
// scripted server on loopback: first with every body still on the server
// (fetched over one connection, then joined), then again with the bodies
// stored (the join alone). Prints each run's time and the program's peak
// resident memory, and checks the saved file's CRC. Run by hand:
//   build/bench/binary_save_bench [PARTS]
// It needs about 2.2 GB of disk under $TMPDIR and 2.2 GB of memory for
// the server's replies.
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/EncodedFiles.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TempHome.h"

namespace {

constexpr size_t kPartSize = 32u << 20;
constexpr char kGroup[] = "alt.binaries.bench";

struct Run {
  int exitCode = -1;
  double seconds = 0;
  long peakKiB = 0;
};

// The high-water mark of a running process's own memory, once it runs the
// program. Its rusage would not do: a child forked from this large process
// counts this one's pages until it runs the program.
long PeakKiB(pid_t pid) {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
  if (error || exe != std::filesystem::path(PARCHLET_SYNC_PATH)) return 0;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

Run Sync(const std::vector<std::string>& arguments) {
  auto start = std::chrono::steady_clock::now();
  std::fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv{const_cast<char*>(PARCHLET_SYNC_PATH)};
    for (const std::string& word : arguments) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    if (!freopen("/dev/null", "w", stdout)) _exit(126);
    execv(PARCHLET_SYNC_PATH, argv.data());
    _exit(127);
  }
  Run run;
  int status = 0;
  // Looked at every 5 ms until it ends: the mark only grows.
  while (waitpid(child, &status, WNOHANG) == 0) {
    run.peakKiB = std::max(run.peakKiB, PeakKiB(child));
    usleep(5000);
  }
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return run;
}

std::string Head(int part, int parts) {
  return "Subject: Bench \"big.bin\" yEnc (" + std::to_string(part) + "/" + std::to_string(parts) +
         ")\nFrom: Bench <bench@example.net>\nMessage-ID: <p" + std::to_string(part) + "@bench.example>\n";
}

uint32_t CrcOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buffer(1 << 20);
  uLong crc = crc32(0, nullptr, 0);
  while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0)
    crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), uInt(in.gcount()));
  return uint32_t(crc);
}

void Report(const char* what, const Run& run, uint64_t bytes) {
  std::printf("%-34s exit %d  %6.2f s  %7.1f MB/s  peak %6.1f MiB\n", what, run.exitCode, run.seconds,
              double(bytes) / run.seconds / 1e6, double(run.peakKiB) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  int parts = argc > 1 ? std::atoi(argv[1]) : 32;
  uint64_t size = uint64_t(parts) * kPartSize;
  std::fprintf(stderr, "making %d parts of %zu MiB...\n", parts, kPartSize >> 20);
  // Each part's bytes from a seed of its own; the whole file's CRC from
  // the parts', as its last "=yend" line gives it.
  std::vector<std::string> bodies;
  std::vector<uint32_t> crcs;
  uLong whole = crc32(0, nullptr, 0);
  for (int part = 1; part <= parts; ++part) {
    std::string piece = encoded_files::Random(kPartSize, unsigned(part));
    crcs.push_back(encoded_files::Crc(piece));
    whole = crc32_combine(whole, crcs.back(), z_off_t(piece.size()));
    uint64_t begin = uint64_t(part - 1) * kPartSize;
    bodies.push_back("=ybegin part=" + std::to_string(part) + " total=" + std::to_string(parts) +
                     " line=128 size=" + std::to_string(size) + " name=big.bin\n=ypart begin=" +
                     std::to_string(begin + 1) + " end=" + std::to_string(begin + kPartSize) + "\n" +
                     encoded_files::YencLines(piece));
  }
  ScriptedServer server;
  server.On(std::string("GROUP ") + kGroup,
            ScriptedReply::Line("211 " + std::to_string(parts) + " 1 " + std::to_string(parts) + " " + kGroup));
  for (int part = 1; part <= parts; ++part) {
    std::string number = std::to_string(part), id = "p" + number + "@bench.example";
    std::string end = "=yend size=" + std::to_string(kPartSize) + " part=" + number + " pcrc32=" +
                      encoded_files::Hex(crcs[size_t(part - 1)]) + " crc32=" + encoded_files::Hex(uint32_t(whole)) + "\n";
    server.On("HEAD " + number, ScriptedReply::Text("221 " + number + " <" + id + "> head\n" + Head(part, parts) + "."));
    server.On("ARTICLE <" + id + ">", ScriptedReply::Text("220 " + number + " <" + id + "> article\n" + Head(part, parts) +
                                                           "\n" + bodies[size_t(part - 1)] + end + "."));
    bodies[size_t(part - 1)].clear();
    bodies[size_t(part - 1)].shrink_to_fit();
  }
  TempHome home;
  std::string out = home.Home() + "/saved";
  std::filesystem::create_directory(out);
  bool ready = Sync({"add-server", server.ServerName()}).exitCode == 0 &&
               Sync({"subscribe", "--force", "--backlog", "all", server.ServerName(), kGroup}).exitCode == 0 &&
               Sync({"headers"}).exitCode == 0;
  if (!ready) {
    std::fprintf(stderr, "setting up failed\n");
    return 1;
  }
  std::printf("%d parts, %.0f MiB file\n", parts, double(size) / (1 << 20));
  Run fetched = Sync({"save", kGroup, "p1@bench.example", "--to", out});
  Report("fetch the bodies and join", fetched, size);
  bool first = CrcOfFile(out + "/big.bin") == uint32_t(whole);
  Run joined = Sync({"save", kGroup, "p1@bench.example", "--to", out});
  Report("join from the stored bodies", joined, size);
  bool second = CrcOfFile(out + "/big (2).bin") == uint32_t(whole);
  std::printf("saved files' CRC: %s, %s\n", first ? "good" : "WRONG", second ? "good" : "WRONG");
  return first && second ? 0 : 1;
}
