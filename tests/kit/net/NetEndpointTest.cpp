// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/net/NetEndpoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/net/NetBuffer.h"

namespace {

// A listening socket on a loopback address at a free port; the test accepts
// by hand, so that it controls what the peer says and when.
class LoopbackListener {
 public:
  explicit LoopbackListener(int family, int backlog = 4) : family_(family) {
    socket_ = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage address = LoopbackAddress(family, 0);
    socklen_t length = sizeof address;
    if (bind(socket_, reinterpret_cast<sockaddr*>(&address), Length()) != 0 ||
        listen(socket_, backlog) != 0 ||
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      close(socket_);
      socket_ = -1;
      return;
    }
    port_ = family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                               : ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  }
  ~LoopbackListener() {
    if (socket_ >= 0)
      close(socket_);
  }

  bool Ok() const { return socket_ >= 0; }
  uint16 Port() const { return port_; }
  // The accepted peer; the caller closes it.
  int Accept() { return accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC); }

  static sockaddr_storage LoopbackAddress(int family, uint16 port) {
    sockaddr_storage storage{};
    if (family == AF_INET6) {
      auto* address = reinterpret_cast<sockaddr_in6*>(&storage);
      address->sin6_family = AF_INET6;
      address->sin6_addr = in6addr_loopback;
      address->sin6_port = htons(port);
    } else {
      auto* address = reinterpret_cast<sockaddr_in*>(&storage);
      address->sin_family = AF_INET;
      address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address->sin_port = htons(port);
    }
    return storage;
  }

 private:
  socklen_t Length() const {
    return family_ == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
  }

  int family_;
  int socket_ = -1;
  uint16 port_ = 0;
};

// A port on which nothing listens: bound once, then released.
uint16 ClosedPort() {
  LoopbackListener listener(AF_INET);
  return listener.Port();
}

constexpr bigtime_t kShortTimeout = 200'000;

struct ConnectCase {
  int listenFamily;
  const char* host;
};

class EndpointConnects : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(EndpointConnects, ToLoopbackListenerAndExchangesBytes) {
  LoopbackListener listener(GetParam().listenFamily);
  if (!listener.Ok())
    GTEST_SKIP() << "no loopback for this address family here";
  BNetEndpoint endpoint;
  ASSERT_EQ(B_OK, endpoint.InitCheck());
  ASSERT_EQ(B_OK, endpoint.Bind(0));
  ASSERT_EQ(B_OK, endpoint.Connect(GetParam().host, listener.Port()));
  int peer = listener.Accept();
  ASSERT_GE(peer, 0);
  endpoint.SetTimeout(5'000'000);

  ASSERT_EQ(6, endpoint.Send("LIST\r\n", 6));
  char command[16] = {};
  ASSERT_EQ(6, recv(peer, command, sizeof command, 0));
  EXPECT_STREQ("LIST\r\n", command);

  ASSERT_EQ(9, send(peer, "215 list\n", 9, 0));
  BNetBuffer buffer;
  buffer.AppendData("x", 1);
  ASSERT_EQ(9, endpoint.Receive(buffer, 1000));
  EXPECT_EQ("x215 list\n", std::string(buffer.Data(), buffer.Size()));

  close(peer);
  char byte;
  EXPECT_EQ(0, endpoint.Receive(&byte, 1)) << "a closed peer reads as 0";
}

// "localhost" may resolve to ::1 first; an IPv4-only listener must still
// be found by trying the next address.
INSTANTIATE_TEST_SUITE_P(Loopback, EndpointConnects, ::testing::Values(
    ConnectCase{AF_INET, "127.0.0.1"},
    ConnectCase{AF_INET6, "::1"},
    ConnectCase{AF_INET, "localhost"}));

TEST(NetEndpoint, RefusedPortFailsWithTheSystemsReason) {
  BNetEndpoint endpoint;
  status_t status = endpoint.Connect("127.0.0.1", ClosedPort());
  EXPECT_EQ(-ECONNREFUSED, status) << "a refusal must not wait for the time-out";
  EXPECT_FALSE(endpoint.IsConnected());
}

TEST(NetEndpoint, NameThatCannotResolveFails) {
  // A label longer than 63 characters is refused by the resolver itself,
  // without asking any name server.
  std::string name(70, 'a');
  name += ".test";
  BNetEndpoint endpoint;
  EXPECT_EQ(B_NAME_NOT_FOUND, endpoint.Connect(name.c_str(), 119));
  EXPECT_EQ(B_BAD_VALUE, endpoint.Connect("", 119));
  EXPECT_EQ(B_BAD_VALUE, endpoint.Connect(nullptr, 119));
}

TEST(NetEndpoint, SilentPeerMakesReceiveTimeOut) {
  LoopbackListener listener(AF_INET);
  BNetEndpoint endpoint;
  ASSERT_EQ(B_OK, endpoint.Connect("127.0.0.1", listener.Port()));
  int peer = listener.Accept();
  endpoint.SetTimeout(kShortTimeout);
  char buffer[16];
  EXPECT_EQ(B_TIMED_OUT, endpoint.Receive(buffer, sizeof buffer));
  BNetBuffer netBuffer;
  EXPECT_EQ(B_TIMED_OUT, endpoint.Receive(netBuffer, 1000));
  EXPECT_EQ(0u, netBuffer.Size());
  close(peer);
}

TEST(NetEndpoint, SendToClosedPeerFailsWithoutSignal) {
  LoopbackListener listener(AF_INET);
  BNetEndpoint endpoint;
  ASSERT_EQ(B_OK, endpoint.Connect("127.0.0.1", listener.Port()));
  close(listener.Accept());
  endpoint.SetTimeout(kShortTimeout);
  // The first send may still be taken by the kernel; the reset it brings
  // makes a later one fail. A SIGPIPE would end the test program here.
  int32 result = 0;
  for (int attempt = 0; attempt < 50 && result >= 0; ++attempt)
    result = endpoint.Send("GROUP a\r\n", 9);
  EXPECT_EQ(-1, result);
}

TEST(NetEndpoint, UnconnectedOrClosedEndpointRefusesTraffic) {
  BNetEndpoint endpoint;
  char byte;
  EXPECT_EQ(-1, endpoint.Send("x", 1));
  EXPECT_LT(endpoint.Receive(&byte, 1), 0);

  LoopbackListener listener(AF_INET);
  ASSERT_EQ(B_OK, endpoint.Connect("127.0.0.1", listener.Port()));
  endpoint.Close();
  EXPECT_FALSE(endpoint.IsConnected());
  EXPECT_EQ(-1, endpoint.Send("x", 1));
  EXPECT_LT(endpoint.Receive(&byte, 1), 0);
}

TEST(NetEndpoint, OnlyStreamEndpointsInitialise) {
  BNetEndpoint datagram(SOCK_DGRAM);
  EXPECT_NE(B_OK, datagram.InitCheck());
  EXPECT_NE(B_OK, datagram.Connect("127.0.0.1", 119));
}

TEST(NetEndpoint, ConnectGivesUpAfterItsTimeOut) {
  // A listener whose queue is full and never accepts drops further SYNs,
  // which looks to the client like a host that doesn't answer.
  LoopbackListener listener(AF_INET, 0);
  sockaddr_storage address = LoopbackListener::LoopbackAddress(AF_INET, listener.Port());
  std::vector<int> fillers;
  for (int i = 0; i < 8; ++i) {
    int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(sockaddr_in));
    fillers.push_back(filler);
  }
  BNetEndpoint endpoint;
  endpoint.SetConnectTimeout(kShortTimeout);
  status_t status = endpoint.Connect("127.0.0.1", listener.Port());
  for (int filler : fillers)
    close(filler);
  EXPECT_EQ(B_TIMED_OUT, status);
}

}  // namespace
