// SPDX-License-Identifier: GPL-3.0-or-later
// The limit a header fetch can reach: a bare client that connects, selects
// the group, reads one OVER of the range to its end and quits, storing
// nothing. Plain sockets, one large receive buffer. With "-" for the range
// it only selects the group: what a fetch with nothing new needs at least.
//   build/bench/over_client PORT GROUP FIRST-LAST|-
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int fd = -1;
std::string pending;

// Reads until `marker` is in what arrived; drops what came before it.
bool ReadUntil(const std::string& marker) {
  char chunk[64 * 1024];
  size_t from = 0;
  for (;;) {
    size_t at = pending.find(marker, from);
    if (at != std::string::npos) {
      pending.erase(0, at + marker.size());
      return true;
    }
    from = pending.size() >= marker.size() ? pending.size() - marker.size() + 1 : 0;
    ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    if (got <= 0) return false;
    pending.append(chunk, size_t(got));
  }
}

bool Command(const std::string& line) {
  std::string text = line + "\r\n";
  return ::send(fd, text.data(), text.size(), 0) == ssize_t(text.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: over_client PORT GROUP FIRST-LAST|-\n");
    return 2;
  }
  fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(std::atoi(argv[1])));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 1;
  int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  const bool over = std::string(argv[3]) != "-";
  bool ok = ReadUntil("\r\n") && Command(std::string("GROUP ") + argv[2]) && ReadUntil("\r\n") &&
            (!over || (Command(std::string("OVER ") + argv[3]) && ReadUntil("\r\n.\r\n"))) && Command("QUIT");
  ::close(fd);
  return ok ? 0 : 1;
}
