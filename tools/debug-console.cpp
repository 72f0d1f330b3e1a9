// SPDX-License-Identifier: GPL-3.0-or-later
// Listens for Parchlet's trace lines and prints each with its level and
// the program that sent it. Runs until interrupted. Datagrams that are not
// such lines (another program of the user's writing to the socket) are
// dropped; the listener already drops those of other users.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/DebugConsole.h"
#include "core/Version.h"
#include "kit/messaging/RemoteMessenger.h"

namespace {

constexpr const char* kUsage = "usage: parchlet-debug-console [--help | --version]\n";

// -1 to listen; otherwise the exit code, once --help, --version or a
// mistake has been answered.
int ReadArguments(int argc, char** argv) {
  if (argc == 1) return -1;
  std::string word = argv[1];
  if (argc == 2 && (word == "--help" || word == "-h")) {
    std::printf("%sPrints the trace lines of running Parchlet programs until interrupted.\n", kUsage);
    return 0;
  }
  if (argc == 2 && word == "--version") {
    std::fputs(version::Text("parchlet-debug-console").c_str(), stdout);
    return 0;
  }
  std::string why = argc > 2 ? "takes one option at most" : word[0] == '-' ? "unknown option " + word
                                                                          : "takes no argument: " + word;
  std::fprintf(stderr, "parchlet-debug-console: %s\n%s", why.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (int answered = ReadArguments(argc, argv); answered >= 0) return answered;
  BRemoteListener listener(kDebugConsoleSignature);
  if (listener.InitCheck() == B_NOT_ALLOWED) {
    std::fprintf(stderr,
                 "parchlet-debug-console: cannot listen: neither $XDG_RUNTIME_DIR nor /tmp/parchlet-%u is a folder "
                 "of yours that only you may enter\n",
                 unsigned(getuid()));
    return 1;
  }
  if (listener.InitCheck() != B_OK) {
    std::fprintf(stderr, "parchlet-debug-console: cannot listen (%s); is another console running?\n",
                 std::strerror(-listener.InitCheck()));
    return 1;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  for (;;) {
    BMessage line;
    if (listener.Receive(&line) != B_OK || !DebugConsole::IsConsoleLine(line)) continue;
    std::string text = line.GetString("DCMessage");
    while (!text.empty() && text.back() == '\n') text.pop_back();
    std::printf("[%u] %s: %s\n", line.what, line.GetString("DCProgram").c_str(), text.c_str());
  }
}
