// SPDX-License-Identifier: GPL-3.0-or-later
// A test CA and server certificates made with OpenSSL in a folder of their
// own, as PEM files a TLS server (the in-process one or INN) can load and
// SSL_CERT_FILE can point at.
#pragma once

#include <optional>
#include <string>

enum class CertificateKind {
  kValid,      // signed by the CA, for localhost and 127.0.0.1
  kWrongName,  // signed by the CA, for another host only
  kSelfSigned, // for localhost, signed by its own key
  kExpired,    // signed by the CA, for localhost, ended yesterday
  kOtherValid, // a second valid one with its own key: a changed certificate
};

struct CertificateFiles {
  std::string certificate;  // PEM path
  std::string key;          // PEM path
};

class TestCertificates {
 public:
  // Writes ca.pem and one certificate with its key per kind into `folder`
  // (which must exist). Ok() says whether all of it worked.
  explicit TestCertificates(const std::string& folder);
  // The same in a temporary folder of its own, removed with the object.
  TestCertificates();
  ~TestCertificates();
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

  bool Ok() const { return ok_; }
  const std::string& CaFile() const { return ca_; }
  CertificateFiles Files(CertificateKind kind) const;

 private:
  void Write();

  std::string folder_;
  std::string ca_;
  bool ok_ = false;
  bool ownsFolder_ = false;
};

// SSL_CERT_FILE for the life of the object, put back afterwards.
class TrustedCaFile {
 public:
  explicit TrustedCaFile(const std::string& path);
  ~TrustedCaFile();
  TrustedCaFile(const TrustedCaFile&) = delete;
  TrustedCaFile& operator=(const TrustedCaFile&) = delete;

 private:
  std::optional<std::string> old_;
};

// What the openssl command says of a certificate file, to check ours by.
std::string OpenSslFingerprint(const std::string& path);
