// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/innsite/NntpTestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/innsite/Loopback.h"

// Speaks NNTP over one socket and waits with poll before each read. Fill appends received bytes to
// pending_, ReadLine cuts lines from its front, and Connect, Command and ReadBlock build on
// ReadLine. Bytes beyond the current line stay in pending_, so replies have to be read in the
// order of their commands.
NntpTestClient::NntpTestClient(std::chrono::milliseconds timeout) : timeout_(timeout) {}

NntpTestClient::~NntpTestClient() {
  Close();
}

bool NntpTestClient::Connect(const std::string& address, uint16 port) {
  // Drops an earlier connection with its unread bytes, so that old replies can't be taken for the
  // new server's.
  Close();
  sockaddr_storage storage{};
  socklen_t length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    length = sizeof *v4;
  } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    length = sizeof *v6;
  } else {
    return false;
  }
  socket_ = socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0)
    return false;
  if (connect(socket_, reinterpret_cast<sockaddr*>(&storage), length) != 0) {
    Close();
    return false;
  }
  int on = 1;
  setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  std::optional<std::string> greeting = ReadLine();
  greeting_ = greeting.value_or("");
  return greeting.has_value();
}

void NntpTestClient::Close() {
  if (socket_ >= 0)
    close(socket_);
  socket_ = -1;
  pending_.clear();
}

bool NntpTestClient::Fill() {
  if (socket_ < 0)
    return false;
  pollfd entry{socket_, POLLIN, 0};
  int ready;
  do {
    // timeout_ bounds one wait for more bytes, not a whole line: every Fill and every retry after
    // a signal starts it anew.
    ready = poll(&entry, 1, int(timeout_.count()));
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0)
    return false;
  char chunk[4096];
  ssize_t received = recv(socket_, chunk, sizeof chunk, 0);
  if (received <= 0)
    return false;
  pending_.append(chunk, size_t(received));
  return true;
}

std::optional<std::string> NntpTestClient::ReadLine() {
  for (;;) {
    // Searching the joined buffer also finds a line end split over two reads: "ab\r" followed by a
    // chunk starting with "\n" gives the line "ab".
    size_t end = pending_.find("\r\n");
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 2);
      return line;
    }
    if (!Fill())
      return std::nullopt;
  }
}

bool NntpTestClient::Send(std::string_view bytes) {
  return SendAll(socket_, bytes);
}

std::string NntpTestClient::Command(std::string_view line) {
  if (!Send(std::string(line) + "\r\n"))
    return "";
  return ReadLine().value_or("");
}

std::optional<std::vector<std::string>> NntpTestClient::ReadBlock() {
  std::vector<std::string> lines;
  for (;;) {
    std::optional<std::string> line = ReadLine();
    if (!line)
      return std::nullopt;
    // The end marker is tested before unstuffing: a text line "." arrives as ".." and becomes "."
    // only below, so it can't end the block.
    if (*line == ".")
      return lines;
    if (!line->empty() && line->front() == '.')
      line->erase(0, 1);
    lines.push_back(std::move(*line));
  }
}

std::string NntpTestClient::Login(std::string_view user, std::string_view password) {
  std::string reply = Command("AUTHINFO USER " + std::string(user));
  // Only 381 asks for the password. After any other reply it is not sent, and the caller gets that
  // reply.
  if (Code(reply) != 381)
    return reply;
  return Command("AUTHINFO PASS " + std::string(password));
}

int NntpTestClient::Code(std::string_view reply) {
  int code = 0;
  for (char c : reply) {
    if (c < '0' || c > '9')
      break;
    code = code * 10 + (c - '0');
    // Stops once the value passes 99999, so that a long run of digits can't overflow int.
    if (code > 99999)
      break;
  }
  return code;
}
