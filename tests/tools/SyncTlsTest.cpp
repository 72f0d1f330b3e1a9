// SPDX-License-Identifier: GPL-3.0-or-later
// parchlet-sync and TLS: add-server's choice of how to connect (and of
// compression), the news schemes (nntp://, news://, nntps://, snews://) in
// names, and trusting a certificate that fails verification, by asking
// (against a private INN 2 serving a self-signed certificate) or by
// fingerprint.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "store/ServerFile.h"
#include "tests/support/InnServer.h"
#include "tests/support/TestCertificates.h"
#include "tests/tools/ToolHome.h"

namespace {

using Words = std::vector<std::string>;

// Checks what the command line stores about a server's security, by reading its settings file back
// after each command. The first tests need no server, since add-server and trust --fingerprint
// only write settings. The INN test goes the whole way: a connection is refused, the question is
// answered with no and then yes, and the same command works. This value is the spelling in which a
// fingerprint is stored: 32 pairs of upper-case hex digits with colons between.
const std::string kFingerprint =
    "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89";

class SyncTlsTest : public ToolHomeTest {
 protected:
  // Made anew on each call, so it shows what the last command wrote. The name is the listed one,
  // without scheme or closing slash.
  ServerFile Server(const std::string& name) const { return ServerFile(BDirectory(ServerPath().c_str()), name); }
};

TEST_F(SyncTlsTest, AddServerStoresHowToConnect) {
  struct Case {
    Words words;
    std::string listed;
    ServerSecurity security;
  };
  const Case cases[] = {
      {{"add-server", "plain.example"}, "plain.example", ServerSecurity::kPlain},
      {{"add-server", "--tls", "tls.example"}, "tls.example", ServerSecurity::kTls},
      {{"add-server", "starttls.example:1119", "--starttls"}, "starttls.example:1119", ServerSecurity::kStartTls},
      {{"add-server", "nntps://secure.example"}, "secure.example", ServerSecurity::kTls},
      {{"add-server", "nntps://[::1]:8563"}, "[::1]:8563", ServerSecurity::kTls},
      {{"add-server", "snews://other-secure.example/"}, "other-secure.example", ServerSecurity::kTls},
      {{"add-server", "nntp://plain-link.example:1119/"}, "plain-link.example:1119", ServerSecurity::kPlain},
      {{"add-server", "NEWS://news-link.example"}, "news-link.example", ServerSecurity::kPlain},
      {{"add-server", "--tls", "news://tls-link.example"}, "tls-link.example", ServerSecurity::kTls},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listed);
    SyncOk(c.words);
    EXPECT_TRUE(Server(c.listed).Exists());
    EXPECT_EQ(Server(c.listed).Security(), c.security);
  }
  SyncOk({"add-server", "--no-compress", "--tls", "quiet.example"});
  // Three values are possible: on, off, and not chosen. A server added without either option has
  // to stay at the third.
  EXPECT_EQ(Server("quiet.example").Compression(), std::optional<bool>(false));
  SyncOk({"add-server", "--compress", "squeezed.example"});
  EXPECT_EQ(Server("squeezed.example").Compression(), std::optional<bool>(true));
  EXPECT_EQ(Server("tls.example").Compression(), std::nullopt) << "the default is left to the engine";
  // tls.example was added in the loop above, so this is a second add with another choice.
  ToolResult again = Sync({"add-server", "--starttls", "tls.example"});
  EXPECT_NE(again.err.find("listed already"), std::string::npos);
  EXPECT_EQ(Server("tls.example").Security(), ServerSecurity::kTls) << "a listed server keeps its settings";
}

TEST_F(SyncTlsTest, ContradictoryChoicesAreUsageErrors) {
  // Two options that exclude each other, an option against the scheme of the name, and an option
  // without its value.
  for (const Words& words : {Words{"add-server", "--tls", "--starttls", "x"},
                             Words{"add-server", "--starttls", "nntps://x"}, Words{"trust", "x", "--fingerprint"}}) {
    SCOPED_TRACE(words.back());
    EXPECT_EQ(Sync(words).exitCode, 2);
  }
  // The words are checked before anything is written: no settings for x are left behind.
  EXPECT_FALSE(Server("x").Exists());
}

TEST_F(SyncTlsTest, TrustTakesAFingerprintInAnySpellingAndRefusesOthers) {
  SyncOk({"add-server", "--tls", "news"});
  std::string lower = kFingerprint;
  // The cast is needed because tolower is undefined for a negative char. Colons pass through
  // unchanged.
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  SyncOk({"trust", "news", "--fingerprint", lower});
  // Given in lower case, stored in upper case, so stored fingerprints can be compared as plain
  // strings.
  EXPECT_EQ(Server("news").TrustedFingerprint(), kFingerprint);

  ToolResult bad = Sync({"trust", "news", "--fingerprint", "12:34"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_EQ(bad.err, "parchlet-sync: Not a SHA-256 fingerprint: \"12:34\" (64 hex digits, with or without colons)\n");
  // A refused fingerprint leaves the one already trusted in place.
  EXPECT_EQ(Server("news").TrustedFingerprint(), kFingerprint);
  EXPECT_EQ(Sync({"trust", "elsewhere", "--fingerprint", kFingerprint}).exitCode, 1);
}

class SyncTlsInnTest : public SyncTlsTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, and the test body is then not run. The certificates are made
    // only after this, so a machine without INN does not need them.
    if (std::string why = InnServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    certificates_.emplace();
    ASSERT_TRUE(certificates_->Ok());
    trustTestCa_.emplace(certificates_->CaFile());
  }

  // Members are destroyed in reverse order: the server goes first, then the trusted CA file, and
  // last the certificates that both use.
  std::optional<TestCertificates> certificates_;
  std::optional<TrustedCaFile> trustTestCa_;
  InnServer inn_;
};

TEST_F(SyncTlsInnTest, ASelfSignedServerIsRefusedUntilItsCertificateIsTrusted) {
  CertificateFiles files = certificates_->Files(CertificateKind::kSelfSigned);
  // The port asked for below is known only once the server runs, so a failed start has to end the
  // test.
  ASSERT_EQ(inn_.Start({.groups = {"test.tls"}, .tlsCertificate = files.certificate, .tlsKey = files.key}), B_OK)
      << inn_.Error();
  const std::string server = "127.0.0.1:" + std::to_string(inn_.TlsPort());
  SyncOk({"add-server", "nntps://" + server});

  ToolResult refused = Sync({"get-list", server});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("the certificate is self-signed (SHA-256 fingerprint "), std::string::npos)
      << refused.err;

  ToolResult declined = Sync({"trust", server}, "n\n");
  EXPECT_EQ(declined.exitCode, 1);
  // Answering no stores nothing, so the next trust has to ask again.
  EXPECT_EQ(Server(server).TrustedFingerprint(), "");

  std::string shown = SyncOk({"trust", "nntps://" + server}, "y\n");
  std::string fingerprint = Server(server).TrustedFingerprint();
  // 64 hex digits and 31 colons make 95. This has to be an ASSERT: an empty fingerprint would be
  // found in any text, and the two searches below would pass without proof.
  ASSERT_EQ(fingerprint.size(), 95u);
  EXPECT_NE(refused.err.find(fingerprint), std::string::npos) << "the alert showed the same certificate";
  EXPECT_NE(shown.find(fingerprint), std::string::npos) << shown;
  // The command refused above now succeeds, with only the stored fingerprint changed in between.
  SyncOk({"get-list", server});
  EXPECT_EQ(SyncOk({"groups", server, "test.tls"}), "test.tls\n");
}

}  // namespace
