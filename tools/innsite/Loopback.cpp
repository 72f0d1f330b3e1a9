// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/innsite/Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

// Opens TCP sockets on the loopback address and writes whole buffers to connected ones. The
// listener binds port 0, so the kernel picks a free port, and getsockname reads the choice back.
// The port argument changes only on success, and the caller has to close the returned descriptor.
int LoopbackListener(uint16& port) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener, 64) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listener >= 0)
      close(listener);
    return -1;
  }
  port = ntohs(address.sin_port);
  return listener;
}

bool SendAll(int socket, std::string_view bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE, which
    // would end the process.
    ssize_t result = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (result < 0 && errno == EINTR)
      continue;
    if (result <= 0)
      return false;
    sent += size_t(result);
  }
  return true;
}
