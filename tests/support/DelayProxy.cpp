// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/DelayProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <stdexcept>
#include "tests/support/Loopback.h"

namespace {

using Clock = std::chrono::steady_clock;

// Forwards loopback TCP connections with a delay. An accept thread gives each client a Serve
// thread, which connects to the target and runs two Pipes, one for each direction. In a Pipe the
// reader queues chunks with the time they are due and the writer sends them then, so reading goes
// on while earlier chunks wait. One eventfd, written at destruction and never read, stays readable
// and so wakes every poll.
int ConnectLoopback(uint16 port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// Turns off Nagle's algorithm, which could hold back small chunks and add to the chosen delay.
void NoDelay(int fd) {
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

// One direction of a connection: a reader that stamps each chunk and a
// writer that sends it once its delay has passed. An empty chunk stands for
// the end of the stream.
class DelayProxy::Pipe {
 public:
  Pipe(int from, int to, std::chrono::milliseconds delay, int stopEvent, uint64 bytesPerSecond,
       std::atomic<uint64>* counter)
      : from_(from), to_(to), delay_(delay), stopEvent_(stopEvent), bytesPerSecond_(bytesPerSecond),
        counter_(counter) {}

  void Read() {
    char chunk[16384];
    for (;;) {
      pollfd entries[2] = {{from_, POLLIN, 0}, {stopEvent_, POLLIN, 0}};
      int ready = poll(entries, 2, -1);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0 || entries[1].revents != 0) break;
      ssize_t got = recv(from_, chunk, sizeof chunk, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      Push(std::string(chunk, size_t(got)));
    }
    // Reached on stop, end of stream and error alike; without this empty chunk the writer would
    // wait forever and Serve could not join it.
    Push(std::string());
  }

  void Write() {
    for (;;) {
      std::unique_lock lock(mutex_);
      arrived_.wait(lock, [&] { return !queue_.empty(); });
      auto [due, bytes] = std::move(queue_.front());
      queue_.pop_front();
      // Unlocked before the sleep, so that the reader can go on queueing and stamping chunks.
      lock.unlock();
      // With a rate, a chunk also waits until the line is free again.
      if (bytesPerSecond_ > 0 && free_ > due) due = free_;
      std::this_thread::sleep_until(due);
      // Books the line for the time the chunk takes: 16384 bytes at 1,000,000 bytes a second keep
      // it busy for 16384 microseconds.
      if (bytesPerSecond_ > 0)
        free_ = due + std::chrono::microseconds(bytes.size() * 1'000'000 / bytesPerSecond_);
      *counter_ += bytes.size();
      if (bytes.empty()) {
        // Closes only the sending side, so the opposite direction can still deliver what it has.
        shutdown(to_, SHUT_WR);
        return;
      }
      if (!SendAll(to_, bytes)) return;
    }
  }

 private:
  void Push(std::string bytes) {
    {
      std::lock_guard lock(mutex_);
      // Stamped on arrival with the same delay for each chunk, so the queue is in order of due
      // time and the writer need only look at its front.
      queue_.emplace_back(Clock::now() + delay_, std::move(bytes));
    }
    arrived_.notify_one();
  }

  int from_, to_;
  std::chrono::milliseconds delay_;
  int stopEvent_;
  uint64 bytesPerSecond_;
  std::atomic<uint64>* counter_;
  // Used by the writer alone, so it needs no lock.
  Clock::time_point free_{};
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::pair<Clock::time_point, std::string>> queue_;
};

DelayProxy::DelayProxy(uint16 targetPort, std::chrono::milliseconds delay, uint64 bytesPerSecond)
    : targetPort_(targetPort), delay_(delay), bytesPerSecond_(bytesPerSecond) {
  stopEvent_ = eventfd(0, EFD_CLOEXEC);
  uint16 port = 0;
  listener_ = LoopbackListener(port);
  if (listener_ < 0) throw std::runtime_error("delay proxy: can't listen on 127.0.0.1");
  port_ = port;
  // Started last, because the loop uses both descriptors at once.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

DelayProxy::~DelayProxy() {
  stopping_ = true;
  uint64_t one = 1;
  [[maybe_unused]] ssize_t written = write(stopEvent_, &one, sizeof one);
  // Joined first: only this thread adds to threads_, so the list is final when the next line walks
  // it.
  acceptor_.join();
  // Can take a while, as the writers still send the chunks already queued, each at its due time.
  for (std::thread& thread : threads_) thread.join();
  close(listener_);
  close(stopEvent_);
}

void DelayProxy::AcceptLoop() {
  for (;;) {
    pollfd entries[2] = {{listener_, POLLIN, 0}, {stopEvent_, POLLIN, 0}};
    if (poll(entries, 2, -1) < 0 || entries[1].revents != 0) return;
    int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    ++connections_;
    std::lock_guard lock(mutex_);
    threads_.emplace_back([this, client] { Serve(client); });
  }
}

void DelayProxy::Serve(int client) {
  int server = ConnectLoopback(targetPort_);
  if (server < 0) {
    close(client);
    return;
  }
  NoDelay(client);
  NoDelay(server);
  Pipe up(client, server, delay_, stopEvent_, bytesPerSecond_, &up_);
  Pipe down(server, client, delay_, stopEvent_, bytesPerSecond_, &down_);
  // The threads hold references to the two local pipes, so all three must be joined before Serve
  // returns.
  std::thread upWriter([&] { up.Write(); }), downWriter([&] { down.Write(); });
  std::thread downReader([&] { down.Read(); });
  up.Read();
  downReader.join();
  upWriter.join();
  downWriter.join();
  // Both pipes use both sockets, so neither can be closed until all reading and writing has ended.
  close(client);
  close(server);
}
