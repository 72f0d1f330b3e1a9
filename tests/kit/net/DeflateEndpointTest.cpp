// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TlsTestServer.h"

namespace {

// Header lines as a server sends them: alike enough to compress well.
std::string Headers(int count) {
  std::string text;
  // Subjects differ on each round while the poster repeats every 17, so rounds 0 and 17 share a
  // From line.
  for (int i = 0; i < count; ++i)
    text += "Subject: Re: a thread about number " + std::to_string(i) + "\r\nFrom: Poster <p" +
            std::to_string(i % 17) + "@example.test>\r\n";
  return text;
}

// Receives `count` bytes in pieces of at most `piece`.
std::string ReceiveAll(BNetEndpoint& endpoint, size_t count, size_t piece) {
  std::string received;
  std::string buffer(piece, '\0');
  while (received.size() < count) {
    int32 got = endpoint.Receive(buffer.data(), buffer.size());
    // A close, time-out or error ends the loop early, so the caller gets a short string and its
    // comparison fails instead of hanging.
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
    // The zeroed address leaves the port at 0, which lets the kernel pick a free one; getsockname
    // reads the choice back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // Listening starts before the constructor returns, so a client can connect even if the thread
    // has not reached accept yet.
    listen(listener_, 1);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      int peer = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      char buffer[4096];
      ssize_t got;
      while (peer >= 0 && (got = recv(peer, buffer, sizeof buffer, 0)) > 0) send(peer, buffer, size_t(got), MSG_NOSIGNAL);
      if (peer >= 0) close(peer);
    });
  }
  // The join returns only after a client has connected and its connection has ended, so the
  // endpoint must be closed or destroyed before its peer.
  ~EchoPeer() {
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
  // Seven bytes force many receives out of one inflated run, while 64 KiB lets a single receive
  // take a large part of the text.
  for (size_t piece : {size_t(7), size_t(1000), size_t(64 * 1024)}) {
    SCOPED_TRACE(piece);
    EchoPeer peer;
    {
      // This inner scope closes the endpoint before the peer's destructor waits for the echo
      // thread.
      BNetEndpoint endpoint;
      endpoint.SetTimeout(5'000'000);
      ASSERT_EQ(B_OK, endpoint.Connect("127.0.0.1", peer.Port()));
      ASSERT_EQ(B_OK, endpoint.StartCompression());
      EXPECT_TRUE(endpoint.IsCompressing());
      // Send reports the plain bytes it took, not the smaller number that went over the wire.
      ASSERT_EQ(int32(text.size()), endpoint.Send(text.data(), text.size()));
      EXPECT_EQ(text, ReceiveAll(endpoint, text.size(), piece));
      EXPECT_EQ(endpoint.InflatedBytesReceived(), text.size());
      // The wire must carry less than a quarter of the text: 1000 inflated bytes would allow at
      // most 249 compressed ones.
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
  for (const std::string line : {"GROUP test.a\r\n", "HEAD 1\r\n", "QUIT\r\n"}) {
    ASSERT_EQ(int32(line.size()), endpoint.Send(line.data(), line.size()));
    // Each line must come back before the next is sent, so bytes held back in the compressor would
    // show up here as a time-out and a short result.
    EXPECT_EQ(line, ReceiveAll(endpoint, line.size(), 512));
  }
}

TEST(DeflateEndpoint, CompressesOverTls) {
  char pattern[] = "/tmp/parchlet-tls-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::string folder = pattern;
  {
    // The certificates, server and endpoint live in this scope so that they are gone before the
    // folder is removed.
    TestCertificates certificates(folder);
    ASSERT_TRUE(certificates.Ok());
    TlsTestServer server(certificates.Files(CertificateKind::kSelfSigned));
    ASSERT_TRUE(server.Ok());
    BNetEndpoint endpoint;
    endpoint.SetTimeout(5'000'000);
    ASSERT_EQ(B_OK, endpoint.Connect("127.0.0.1", server.Port()));
    // The first connection serves only to learn the fingerprint of the self-signed certificate;
    // the second one passes it in as trusted and must be accepted.
    const std::string trusted = endpoint.StartTls("localhost").fingerprint;
    ASSERT_EQ(B_OK, endpoint.Connect("127.0.0.1", server.Port()));
    ASSERT_TRUE(endpoint.StartTls("localhost", trusted).Accepted());
    const std::string greeting = TlsTestServer::kGreeting;
    // The greeting arrives uncompressed, so it is read to its last byte before compression starts;
    // otherwise the rest of it would be taken for deflate data.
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
  // Read as raw deflate, the low bits of 0xff announce a last block of type 3, which the format
  // reserves, so decoding fails at the first block header.
  const char garbage[] = "\xff\xff\xff\xff this is not deflate";
  stream.Feed(garbage, sizeof garbage);
  char out[64];
  EXPECT_EQ(B_BAD_DATA, stream.Inflate(out, sizeof out));
}

// 64 MiB in about 64 KiB: one receive's worth. It comes out in pieces the
// size the reader asks for, the received bytes staying in the stream.
TEST(DeflateStream, ABombComesOutInThePiecesTheReaderTakes) {
  BDeflateStream sender;
  const std::string plain(64 << 20, 'a');
  std::string bomb;
  ASSERT_EQ(B_OK, sender.Compress(plain.data(), plain.size(), &bomb));
  // This checks that the input really is a bomb: 67,108,864 plain bytes in under 102,400 is a
  // ratio above 655 to 1.
  ASSERT_LT(bomb.size(), size_t(100 << 10));

  BDeflateStream stream;
  stream.Feed(bomb.data(), bomb.size());
  std::string piece(1000, '\0');
  size_t total = 0, calls = 0;
  ssize_t got;
  while ((got = stream.Inflate(piece.data(), piece.size())) > 0) {
    ASSERT_LE(size_t(got), piece.size());
    ASSERT_EQ(std::string(size_t(got), 'a'), piece.substr(0, size_t(got)));
    total += size_t(got);
    ++calls;
    if (calls == 1) {
      EXPECT_TRUE(stream.HasInput()) << "the rest waits, not inflated";
    }
  }
  // The loop also stops on a negative error, so the 0 shows that the stream ran out of input and
  // did not break.
  EXPECT_EQ(got, 0);
  EXPECT_EQ(total, plain.size());
  EXPECT_FALSE(stream.HasInput());
  EXPECT_EQ(stream.PlainBytesIn(), plain.size());
  EXPECT_EQ(stream.WireBytesIn(), bomb.size());
}

// A stream that breaks off after good bytes: what came before is read, and
// then the receive says why the rest can't be.
TEST(DeflateEndpoint, ABrokenStreamIsSaidAsSuch) {
  BDeflateStream sender;
  std::string wire;
  // The 11 bytes are the nine characters of "200 hello" plus CR and LF.
  ASSERT_EQ(B_OK, sender.Compress("200 hello\r\n", 11, &wire));
  wire += "\xff\xff\xff\xff garbage";
  ScriptedServer server;
  // Good and bad bytes go out in one greeting, so they may reach the endpoint together. Nothing is
  // received before StartCompression, so the greeting is read as deflate from its first byte.
  server.SetGreeting(ScriptedReply::Raw(wire));
  BNetEndpoint endpoint;
  endpoint.SetTimeout(5'000'000);
  ASSERT_EQ(B_OK, endpoint.Connect("127.0.0.1", server.port()));
  ASSERT_EQ(B_OK, endpoint.StartCompression());
  // Asking for exactly 11 bytes stops ReceiveAll before the broken part. It would swallow an error
  // code, so the next Receive is made directly.
  EXPECT_EQ("200 hello\r\n", ReceiveAll(endpoint, 11, 64));
  char rest[64];
  EXPECT_EQ(B_BAD_DATA, endpoint.Receive(rest, sizeof rest));
  EXPECT_EQ("the compressed stream is broken", BNetEndpoint::ErrorText(B_BAD_DATA));
}

}  // namespace
