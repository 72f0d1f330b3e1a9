// A TCP proxy on 127.0.0.1 that holds every chunk it forwards for a fixed
// delay, in each direction, without limiting throughput: what a distant
// server costs in round trips, on loopback.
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
  DelayProxy(uint16 targetPort, std::chrono::milliseconds delay);
  ~DelayProxy();
  DelayProxy(const DelayProxy&) = delete;
  DelayProxy& operator=(const DelayProxy&) = delete;

  uint16 Port() const { return port_; }
  std::string ServerName() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  class Pipe;

  void AcceptLoop();
  void Serve(int client);

  uint16 targetPort_;
  std::chrono::milliseconds delay_;
  int listener_ = -1;
  int stopEvent_ = -1;
  uint16 port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};
