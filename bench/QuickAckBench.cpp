// SPDX-License-Identifier: GPL-3.0-or-later
// Lock-step HEAD against a private INN 2: one command, its whole reply,
// then the next. nnrpd writes a reply in two pieces and its Nagle holds the
// second until our delayed ACK (40 ms); re-arming TCP_QUICKACK after each
// receive, as BNetEndpoint does, takes that wait away. Run by hand:
//   build/bench/quick_ack_bench [articles]
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/net/NetBuffer.h"
#include "kit/net/NetEndpoint.h"
#include "tests/support/InnServer.h"

namespace {

// Reads one multi-line reply (up to the "." line) through `receive`.
template <typename Receive>
bool ReadReply(std::string& pending, Receive receive) {
  // The buffer is searched again from its start after each receive, because a line end or the
  // closing dot can be split across two receives.
  for (;;) {
    size_t lineEnd = pending.find("\r\n");
    if (lineEnd != std::string::npos) {
      // An error reply is its status line alone; a 221 runs to the "." line.
      bool single = pending[0] >= '4';
      // The search for the dot may begin at the status line's own line end, so a reply with no
      // header lines is found as well.
      size_t end = single ? lineEnd + 2 : pending.find("\r\n.\r\n");
      if (end != std::string::npos) {
        // For "423 none\r\n" the line end is at 8, so 10 bytes go. A multi-line reply's end is
        // where its last five bytes begin, hence the 5. Bytes after the reply stay in pending for
        // the next call.
        pending.erase(0, single ? end : end + 5);
        return true;
      }
    }
    char chunk[1000];
    ssize_t got = receive(chunk, sizeof chunk);
    // A closed connection (0) and an error (negative) both end the run, and the caller then
    // returns -1 in place of a time.
    if (got <= 0) return false;
    pending.append(chunk, size_t(got));
  }
}

double WithEndpoint(const InnServer& inn, int articles) {
  BNetEndpoint endpoint;
  if (endpoint.Connect("127.0.0.1", inn.Port()) != B_OK) return -1;
  endpoint.SetTimeout(10'000'000);
  std::string pending;
  // Gives ReadReply the same signed result that recv gives, so its test for zero or less serves
  // both clients.
  auto receive = [&](char* buffer, size_t size) { return ssize_t(endpoint.Receive(buffer, size)); };
  char chunk[1000];
  // The greeting and the GROUP reply are taken before the clock starts and kept out of pending, so
  // only HEAD exchanges are timed.
  endpoint.Receive(chunk, sizeof chunk);
  std::string group = "GROUP bench.quickack\r\n";
  endpoint.Send(group.data(), group.size());
  endpoint.Receive(chunk, sizeof chunk);
  auto start = std::chrono::steady_clock::now();
  for (int n = 1; n <= articles; ++n) {
    std::string head = "HEAD " + std::to_string(n) + "\r\n";
    endpoint.Send(head.data(), head.size());
    if (!ReadReply(pending, receive)) return -1;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double WithPlainSocket(const InnServer& inn, int articles) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(inn.Port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  // With our own Nagle off, each HEAD leaves at once, and the wait measured here is not one of our
  // sending.
  int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // Bare recv never sets TCP_QUICKACK again, which is the difference from WithEndpoint being
  // measured.
  auto receive = [&](char* buffer, size_t size) { return ::recv(fd, buffer, size, 0); };
  char chunk[1000];
  ::recv(fd, chunk, sizeof chunk, 0);
  std::string group = "GROUP bench.quickack\r\n";
  ::send(fd, group.data(), group.size(), 0);
  ::recv(fd, chunk, sizeof chunk, 0);
  std::string pending;
  auto start = std::chrono::steady_clock::now();
  for (int n = 1; n <= articles; ++n) {
    std::string head = "HEAD " + std::to_string(n) + "\r\n";
    ::send(fd, head.data(), head.size(), 0);
    if (!ReadReply(pending, receive)) return -1;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::close(fd);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int articles = argc > 1 ? std::atoi(argv[1]) : 200;
  if (std::string why = InnServer::Unavailable(); !why.empty()) {
    std::fprintf(stderr, "no private INN here: %s\n", why.c_str());
    return 1;
  }
  InnServer inn;
  if (inn.Start({.groups = {"bench.quickack"}}) != B_OK) {
    std::fprintf(stderr, "INN did not start: %s\n", inn.Error().c_str());
    return 1;
  }
  // Both clients ask for HEAD 1 up to this count, so the group must be new and number its articles
  // from 1.
  for (int n = 1; n <= articles; ++n) {
    InnArticle article;
    article.newsgroups = "bench.quickack";
    article.subject = "Article " + std::to_string(n);
    inn.Post(article);
  }
  // Both runs read the same articles from the same server, one after the other.
  double quick = WithEndpoint(inn, articles);
  double plain = WithPlainSocket(inn, articles);
  std::printf("lock-step HEAD, %d articles, loopback INN 2\n", articles);
  // Seconds become milliseconds per article: 8 s for 200 articles is 40 ms each. A failed run
  // shows as -1 s.
  std::printf("  with quick ACK (BNetEndpoint): %8.3f s  %8.3f ms/article\n", quick, quick * 1000 / articles);
  std::printf("  without (plain socket):        %8.3f s  %8.3f ms/article\n", plain, plain * 1000 / articles);
  return 0;
}
