// Listens for Parchlet's trace lines and prints each with its level and
// the program that sent it. Runs until interrupted. Datagrams that are not
// such lines (another program of the user's writing to the socket) are
// dropped; the listener already drops those of other users.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/DebugConsole.h"
#include "kit/messaging/RemoteMessenger.h"

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("usage: parchlet-debug-console\nPrints the trace lines of running Parchlet programs.\n");
    return 0;
  }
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
