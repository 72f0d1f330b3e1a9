// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/messaging/RemoteMessenger.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "kit/support/Clock.h"

namespace {
// Turns a signature into a socket path inside a private folder, which sender and listener work out
// alike and so meet without a registry. The sender flattens a message into one datagram; the
// listener binds the path, polls with a deadline, checks the sender's user and unflattens the
// bytes. Datagrams it refuses are skipped inside Receive, which goes on waiting for the rest of
// the time.
constexpr size_t kLargestMessage = 65536;

bool IsPrivateFolder(const std::string& path) {
  struct stat info;
  // lstat: a link to a folder is refused, whoever's folder it names.
  if (::lstat(path.c_str(), &info) != 0) return false;
  // Any permission bit for group or others fails the test: 0700 passes, 0750 does not.
  return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

socklen_t MakeAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  std::memcpy(address->sun_path, path.data(), std::min(path.size(), sizeof address->sun_path - 1));
  // The + 1 counts the terminating zero left by the memset. The path must fit sun_path, which
  // LocalSocketPath checks.
  return socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + 1);
}

bool Reaches(const std::string& path) {
  int probe = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  sockaddr_un address;
  socklen_t length = MakeAddress(path, &address);
  // Connecting a datagram socket sends nothing, but it fails when the file is missing or no socket
  // is bound to it any more.
  bool listening = ::connect(probe, reinterpret_cast<sockaddr*>(&address), length) == 0;
  ::close(probe);
  return listening;
}
}  // namespace

status_t LocalSocketFolder(std::string* folder) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/' && IsPrivateFolder(runtime)) {
    *folder = runtime;
    return B_OK;
  }
  std::string own = "/tmp/parchlet-" + std::to_string(::getuid());
  // An existing folder is no error here, but anyone could have made it in /tmp, so it still has to
  // pass the check below.
  if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return -errno;
  if (!IsPrivateFolder(own)) return B_NOT_ALLOWED;
  *folder = own;
  return B_OK;
}

status_t LocalSocketPath(const std::string& signature, std::string* path) {
  std::string folder;
  if (status_t found = LocalSocketFolder(&folder); found != B_OK) return found;
  std::string name = signature;
  // A slash would lead into a subfolder; "a/b" becomes "a_b".
  std::replace(name.begin(), name.end(), '/', '_');
  std::string full = folder + "/" + name;
  if (name.empty() || name == "." || name == "..") return B_BAD_VALUE;
  // Equality is refused too, to leave a byte for the terminating zero.
  if (full.size() >= sizeof(sockaddr_un::sun_path)) return B_NAME_TOO_LONG;
  *path = full;
  return B_OK;
}

BRemoteMessenger::BRemoteMessenger(const std::string& signature) {
  if (LocalSocketPath(signature, &path_) != B_OK) return;
  socket_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
}

BRemoteMessenger::~BRemoteMessenger() {
  if (socket_ >= 0) ::close(socket_);
}

bool BRemoteMessenger::IsValid() const { return socket_ >= 0 && Reaches(path_); }

status_t BRemoteMessenger::SendMessage(const BMessage& message) const {
  if (socket_ < 0) return B_NO_INIT;
  std::string bytes = message.Flatten();
  sockaddr_un address;
  socklen_t length = MakeAddress(path_, &address);
  // With a full receive queue the call fails at once instead of waiting.
  ssize_t sent = ::sendto(socket_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                          reinterpret_cast<sockaddr*>(&address), length);
  return sent == ssize_t(bytes.size()) ? B_OK : status_t(-errno);
}

BRemoteListener::BRemoteListener(const std::string& signature) {
  if ((status_ = LocalSocketPath(signature, &path_)) != B_OK) return;
  socket_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  int on = 1;
  // The kernel then tells each datagram's sender, which a sender can't forge.
  if (socket_ < 0 || ::setsockopt(socket_, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) {
    status_ = -errno;
    return;
  }
  status_ = Bind() ? B_OK : status_t(-errno);
}

bool BRemoteListener::Bind() {
  sockaddr_un address;
  socklen_t length = MakeAddress(path_, &address);
  // bound_ is set only by a successful bind, so the destructor never removes a socket file that
  // belongs to another listener.
  if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) == 0) return bound_ = true;
  if (errno != EADDRINUSE) return false;
  // Left by a listener that ended without cleaning up; a live one keeps it.
  if (Reaches(path_)) {
    errno = EADDRINUSE;
    return false;
  }
  if (::unlink(path_.c_str()) != 0) return false;
  return bound_ = ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) == 0;
}

BRemoteListener::~BRemoteListener() {
  if (socket_ >= 0) ::close(socket_);
  if (bound_) ::unlink(path_.c_str());
}

status_t BRemoteListener::Receive(BMessage* message, int timeoutMs) {
  if (status_ != B_OK) return status_;
  const bigtime_t deadline = system_time() + bigtime_t(std::max(timeoutMs, 0)) * 1000;
  for (;;) {
    int wait = -1;
    // Worked out anew each round, so skipped datagrams don't extend the wait. Rounding up keeps
    // poll from timing out early: 1500 microseconds left become 2 ms.
    if (timeoutMs >= 0) wait = int(std::max<bigtime_t>(0, (deadline - system_time() + 999) / 1000));
    pollfd ready{socket_, POLLIN, 0};
    int polled = ::poll(&ready, 1, wait);
    if (polled == 0) return B_TIMED_OUT;
    if (polled < 0) {
      if (errno == EINTR) continue;
      return -errno;
    }
    status_t received = ReceiveOne(message);
    // B_NOT_ALLOWED means nothing usable was read, so the loop waits again; any other status, a
    // malformed message included, goes to the caller.
    if (received != B_NOT_ALLOWED) return received;
  }
}

status_t BRemoteListener::ReceiveOne(BMessage* message) {
  std::string bytes(kLargestMessage, '\0');
  iovec part{bytes.data(), bytes.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
  msghdr header{};
  header.msg_iov = &part;
  header.msg_iovlen = 1;
  header.msg_control = control;
  header.msg_controllen = sizeof control;
  ssize_t received = ::recvmsg(socket_, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
  // The datagram poll announced may be gone by now; this status sends Receive back to waiting.
  if (received < 0) return errno == EAGAIN ? B_NOT_ALLOWED : status_t(-errno);
  bool ownUser = false;
  for (cmsghdr* item = CMSG_FIRSTHDR(&header); item; item = CMSG_NXTHDR(&header, item)) {
    if (item->cmsg_level != SOL_SOCKET || item->cmsg_type != SCM_CREDENTIALS) continue;
    ucred sender;
    std::memcpy(&sender, CMSG_DATA(item), sizeof sender);
    ownUser = sender.uid == ::getuid();
  }
  // Missing credentials leave ownUser false and count as a stranger. A datagram above
  // kLargestMessage arrives cut off and is dropped as well.
  if (!ownUser || (header.msg_flags & MSG_TRUNC)) return B_NOT_ALLOWED;
  bytes.resize(size_t(received));
  return message->Unflatten(bytes);
}
