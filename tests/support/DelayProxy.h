// SPDX-License-Identifier: GPL-3.0-or-later
// A TCP proxy on 127.0.0.1 that holds every chunk it forwards for a fixed
// delay, in each direction: what a distant server costs in round trips, on
// loopback. Throughput is unlimited unless a rate is given; the bytes it
// forwarded and the connections it took are counted.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/messaging/SupportDefs.h"

class DelayProxy {
 public:
  // `bytesPerSecond` 0: no limit; otherwise each direction of each
  // connection forwards at most that many bytes a second.
  DelayProxy(uint16 targetPort, std::chrono::milliseconds delay, uint64 bytesPerSecond = 0);
  ~DelayProxy();
  DelayProxy(const DelayProxy&) = delete;
  DelayProxy& operator=(const DelayProxy&) = delete;

  uint16 Port() const { return port_; }
  std::string ServerName() const { return "127.0.0.1:" + std::to_string(port_); }
  // Bytes forwarded from the server to clients, and from clients to it.
  uint64 BytesDown() const { return down_; }
  uint64 BytesUp() const { return up_; }
  // Connections accepted so far.
  uint64 Connections() const { return connections_; }

 private:
  class Pipe;

  void AcceptLoop();
  void Serve(int client);

  uint16 targetPort_;
  std::chrono::milliseconds delay_;
  uint64 bytesPerSecond_;
  std::atomic<uint64> down_{0};
  std::atomic<uint64> up_{0};
  std::atomic<uint64> connections_{0};
  int listener_ = -1;
  int stopEvent_ = -1;
  uint16 port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};
