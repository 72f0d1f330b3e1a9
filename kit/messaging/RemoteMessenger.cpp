#include "kit/messaging/RemoteMessenger.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {
socklen_t MakeAddress(const std::string& name, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  // Abstract namespace: a leading NUL, no file on disk to clean up.
  size_t length = std::min(name.size(), sizeof address->sun_path - 1);
  std::memcpy(address->sun_path + 1, name.data(), length);
  return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + length);
}
}  // namespace

std::string LocalSocketName(const std::string& signature) {
  return signature + "." + std::to_string(getuid());
}

BRemoteMessenger::BRemoteMessenger(const std::string& signature)
    : address_(LocalSocketName(signature)),
      socket_(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}

BRemoteMessenger::~BRemoteMessenger() {
  if (socket_ >= 0) ::close(socket_);
}

bool BRemoteMessenger::IsValid() const {
  if (socket_ < 0) return false;
  int probe = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  sockaddr_un address;
  socklen_t length = MakeAddress(address_, &address);
  bool listening = ::connect(probe, reinterpret_cast<sockaddr*>(&address), length) == 0;
  ::close(probe);
  return listening;
}

status_t BRemoteMessenger::SendMessage(const BMessage& message) const {
  if (socket_ < 0) return B_NO_INIT;
  std::string bytes = message.Flatten();
  sockaddr_un address;
  socklen_t length = MakeAddress(address_, &address);
  ssize_t sent = ::sendto(socket_, bytes.data(), bytes.size(), MSG_DONTWAIT,
                          reinterpret_cast<sockaddr*>(&address), length);
  return sent == ssize_t(bytes.size()) ? B_OK : status_t(-errno);
}

BRemoteListener::BRemoteListener(const std::string& signature)
    : socket_(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
  if (socket_ < 0) {
    status_ = -errno;
    return;
  }
  sockaddr_un address;
  socklen_t length = MakeAddress(LocalSocketName(signature), &address);
  status_ = ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) == 0 ? B_OK : status_t(-errno);
}

BRemoteListener::~BRemoteListener() {
  if (socket_ >= 0) ::close(socket_);
}

status_t BRemoteListener::Receive(BMessage* message, int timeoutMs) {
  if (status_ != B_OK) return status_;
  pollfd ready{socket_, POLLIN, 0};
  int polled = ::poll(&ready, 1, timeoutMs);
  if (polled == 0) return B_TIMED_OUT;
  if (polled < 0) return -errno;
  std::string bytes(65536, '\0');
  ssize_t received = ::recv(socket_, bytes.data(), bytes.size(), 0);
  if (received < 0) return -errno;
  bytes.resize(size_t(received));
  return message->Unflatten(bytes);
}
