// COMPRESS DEFLATE under the endpoint. A peer that sends back what it gets
// returns a valid deflate stream, the endpoint's own, so what comes back
// inflated must be exactly what was sent, over plain TCP and over TLS.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "kit/net/DeflateStream.h"
#include "kit/net/NetEndpoint.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TlsTestServer.h"

namespace {

// Header lines as a server sends them: alike enough to compress well.
std::string Headers(int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += "Subject: Re: a thread about number " + std::to_string(i) + "\r\nFrom: Poster <p" +
            std::to_string(i % 17) + "@example.test>\r\n";
  return text;
}

// Receives `count` bytes in pieces of at most `piece`.
std::string ReceiveAll(BNetEndpoint& endpoint, size_t count, size_t piece) {
  std::string received;
  std::string buffer(piece, '\0');
  // Receive may return fewer bytes than asked for, so the loop goes on until the count is reached.
  // A close, an error or a time-out ends it early, and the caller's comparison then fails on the
  // short text.
  while (received.size() < count) {
    int32 got = endpoint.Receive(buffer.data(), buffer.size());
    if (got <= 0) break;
    received.append(buffer.data(), size_t(got));
  }
  return received;
}

// One connection on loopback that sends back every byte until closed.
class EchoPeer {
 public:
  EchoPeer() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the address is still 0, so the system picks a free one, and getsockname below
    // reads it back. The socket listens before the constructor returns, so a client can connect
    // even if the thread has not reached accept4 yet.
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 1);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      int peer = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      char buffer[4096];
      // The loop ends when the client closes or an error occurs. MSG_NOSIGNAL keeps a send to a
      // closed client from ending the test program with SIGPIPE.
      ssize_t got;
      while (peer >= 0 && (got = recv(peer, buffer, sizeof buffer, 0)) > 0) send(peer, buffer, size_t(got), MSG_NOSIGNAL);
      if (peer >= 0) close(peer);
    });
  }
  ~EchoPeer() {
    // The join waits until the thread has accepted a client and seen it go, so the endpoint must
    // be closed or destroyed before the peer. The tests see to this by declaring the endpoint
    // later or in an inner block.
    thread_.join();
    close(listener_);
  }
  uint16 Port() const { return port_; }

 private:
  int listener_ = -1;
  uint16 port_ = 0;
  std::thread thread_;
};

TEST(DeflateEndpoint, WhatComesBackIsWhatWasSentAndTheWireCarriesLess) {
  const std::string text = Headers(3000);
  // The same text is read in small, middling and large pieces. With 7 bytes at a time, one read
  // from the network can inflate to far more than the caller has room for, and the rest must be
  // kept for the next calls.
  for (size_t piece : {size_t(7), size_t(1000), size_t(64 * 1024)}) {
    SCOPED_TRACE(piece);
    EchoPeer peer;
    {
      BNetEndpoint endpoint;
      endpoint.SetTimeout(5'000'000);
      ASSERT_EQ(B_OK, endpoint.Connect("127.0.0.1", peer.Port()));
      ASSERT_EQ(B_OK, endpoint.StartCompression());
      EXPECT_TRUE(endpoint.IsCompressing());
      ASSERT_EQ(int32(text.size()), endpoint.Send(text.data(), text.size()));
      EXPECT_EQ(text, ReceiveAll(endpoint, text.size(), piece));
      EXPECT_EQ(endpoint.InflatedBytesReceived(), text.size());
      // The endpoint counts what arrives both before and after inflating; the lines are so alike
      // that the wire must carry less than a quarter of the text.
      EXPECT_LT(endpoint.CompressedBytesReceived() * 4, endpoint.InflatedBytesReceived());
    }
  }
}

TEST(DeflateEndpoint, EachSendCanBeReadAtOnceWithoutWaitingForMore) {
  EchoPeer peer;
  BNetEndpoint endpoint;
  endpoint.SetTimeout(5'000'000);
  ASSERT_EQ(B_OK, endpoint.Connect("127.0.0.1", peer.Port()));
  ASSERT_EQ(B_OK, endpoint.StartCompression());
  // Each short line must come back before the next one is sent. If the compressor held bytes back
  // to pack them better, the echo would stay incomplete and Receive would run into its time-out.
  for (const std::string line : {"GROUP test.a\r\n", "HEAD 1\r\n", "QUIT\r\n"}) {
    ASSERT_EQ(int32(line.size()), endpoint.Send(line.data(), line.size()));
    EXPECT_EQ(line, ReceiveAll(endpoint, line.size(), 512));
  }
}

TEST(DeflateEndpoint, CompressesOverTls) {
  char pattern[] = "/tmp/parchlet-tls-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::string folder = pattern;
  {
    TestCertificates certificates(folder);
    ASSERT_TRUE(certificates.Ok());
    TlsTestServer server(certificates.Files(CertificateKind::kSelfSigned));
    ASSERT_TRUE(server.Ok());
    BNetEndpoint endpoint;
    endpoint.SetTimeout(5'000'000);
    ASSERT_EQ(B_OK, endpoint.Connect("127.0.0.1", server.Port()));
    // The first connection serves to learn the fingerprint of the self-signed certificate; its
    // verdict is not checked. The second passes that fingerprint in and must be accepted because
    // of it.
    const std::string trusted = endpoint.StartTls("localhost").fingerprint;
    ASSERT_EQ(B_OK, endpoint.Connect("127.0.0.1", server.Port()));
    ASSERT_TRUE(endpoint.StartTls("localhost", trusted).Accepted());
    const std::string greeting = TlsTestServer::kGreeting;
    // The greeting arrives uncompressed, so it is read to its exact length before compression
    // starts; any of it left over would be taken for deflate data.
    EXPECT_EQ(greeting, ReceiveAll(endpoint, greeting.size(), greeting.size()));
    ASSERT_EQ(B_OK, endpoint.StartCompression());
    const std::string text = Headers(500);
    ASSERT_EQ(int32(text.size()), endpoint.Send(text.data(), text.size()));
    EXPECT_EQ(text, ReceiveAll(endpoint, text.size(), 1000));
  }
  std::filesystem::remove_all(folder);
}

TEST(DeflateStream, RefusesBytesThatAreNotDeflate) {
  BDeflateStream stream;
  ASSERT_EQ(B_OK, stream.InitCheck());
  std::string out;
  // In raw deflate the low three bits of 0xff announce a last block of type 3, which the format
  // reserves, so decoding can fail at the very first byte.
  const char garbage[] = "\xff\xff\xff\xff this is not deflate";
  EXPECT_NE(B_OK, stream.Decompress(garbage, sizeof garbage, &out));
}

}  // namespace
