// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// Makes a throwaway certificate authority and one server certificate per kind, and stores them as
// PEM files. Write() creates the authority first, because its name and key sign the others, then
// works through a table of plans. Make() builds each certificate, and Files() gives the paths both
// for writing and for callers. ok_ turns true only after the last file is written, so any failure
// on the way leaves it false.
struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Certificate = std::unique_ptr<X509, CertificateDeleter>;

// In seconds, the unit X509_gmtime_adj takes: 86400, so 30 * kDay is 2592000.
constexpr long kDay = 24 * 60 * 60;

const char* BaseName(CertificateKind kind) {
  switch (kind) {
    case CertificateKind::kValid: return "valid";
    case CertificateKind::kWrongName: return "wrong-name";
    case CertificateKind::kSelfSigned: return "self-signed";
    case CertificateKind::kExpired: return "expired";
    case CertificateKind::kOtherValid: return "other-valid";
  }
  // Reached only by a value outside the enumerators.
  return "valid";
}

// Builds the extension from OpenSSL's text syntax. The context carries issuer and subject, which
// values such as "hash" are computed from, so the subject's public key must be set before.
bool AddExtension(X509* certificate, X509* issuer, int id, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, id, value);
  if (extension == nullptr) return false;
  bool added = X509_add_ext(certificate, extension, -1) == 1;
  // X509_add_ext stores a copy, so this one is freed whether or not it was added.
  X509_EXTENSION_free(extension);
  return added;
}

// `issuer` null: self-signed. Validity runs from `from` to `to` seconds
// relative to now.
Certificate Make(EVP_PKEY* key, const char* commonName, const char* altNames, X509* issuer,
                 EVP_PKEY* issuerKey, long from, long to, bool isCa, long serial) {
  Certificate certificate(X509_new());
  X509* self = certificate.get();
  // Versions count from zero: 2 means X.509 v3, the first that has extensions.
  X509_set_version(self, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(self), serial);
  X509_gmtime_adj(X509_getm_notBefore(self), from);
  X509_gmtime_adj(X509_getm_notAfter(self), to);
  X509_set_pubkey(self, key);
  X509_NAME* name = X509_get_subject_name(self);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                             -1, -1, 0);
  X509_set_issuer_name(self, issuer ? X509_get_subject_name(issuer) : name);
  X509* signer = issuer ? issuer : self;
  // altNames is read only for a server certificate, so the CA may pass null. The && chains stop at
  // the first extension that fails.
  bool ok = isCa ? AddExtension(self, signer, NID_basic_constraints, "critical,CA:TRUE") &&
                       AddExtension(self, signer, NID_key_usage, "critical,keyCertSign,cRLSign")
                 : AddExtension(self, signer, NID_basic_constraints, "CA:FALSE") &&
                       AddExtension(self, signer, NID_subject_alt_name, altNames);
  ok = ok && AddExtension(self, signer, NID_subject_key_identifier, "hash");
  // Signing comes last because the signature covers every field set above. Without an issuer the
  // certificate's own key signs and issuerKey is ignored.
  if (!ok || X509_sign(self, issuer ? issuerKey : key, EVP_sha256()) == 0) return nullptr;
  return certificate;
}

bool WriteCertificate(const std::string& path, X509* certificate) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  bool ok = PEM_write_X509(file, certificate) == 1;
  // The file is closed even after a failed write, and the result of closing counts, since buffered
  // data may reach the disk only then.
  return std::fclose(file) == 0 && ok;
}

bool WriteKey(const std::string& path, EVP_PKEY* key) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  // No cipher is given, so the key is stored unencrypted and loading it asks for no passphrase.
  bool ok = PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  return std::fclose(file) == 0 && ok;
}

}  // namespace

// ownsFolder_ stays false here, so the destructor leaves the caller's folder alone.
TestCertificates::TestCertificates(const std::string& folder) : folder_(folder), ca_(folder + "/ca.pem") { Write(); }

TestCertificates::TestCertificates() {
  char pattern[] = "/tmp/parchlet-tls-XXXXXX";
  // mkdtemp writes the chosen name into the array, which is why it is not a const pointer. On
  // failure ownsFolder_ is still false and nothing gets removed.
  if (mkdtemp(pattern) == nullptr) return;
  folder_ = pattern;
  ca_ = folder_ + "/ca.pem";
  ownsFolder_ = true;
  Write();
}

TestCertificates::~TestCertificates() {
  std::error_code error;
  if (ownsFolder_) std::filesystem::remove_all(folder_, error);
}

void TestCertificates::Write() {
  Key caKey(EVP_EC_gen("P-256"));
  if (!caKey) return;
  Certificate ca = Make(caKey.get(), "Parchlet Test CA", nullptr, nullptr, nullptr, -kDay, 30 * kDay, true, 1);
  if (!ca || !WriteCertificate(ca_, ca.get())) return;

  struct Plan {
    CertificateKind kind;
    const char* altNames;
    bool selfSigned;
    long from;
    long to;
  };
  const Plan plans[] = {
      {CertificateKind::kValid, "DNS:localhost,IP:127.0.0.1", false, -kDay, 30 * kDay},
      {CertificateKind::kWrongName, "DNS:elsewhere.example", false, -kDay, 30 * kDay},
      {CertificateKind::kSelfSigned, "DNS:localhost,IP:127.0.0.1", true, -kDay, 30 * kDay},
      {CertificateKind::kExpired, "DNS:localhost,IP:127.0.0.1", false, -30 * kDay, -kDay},
      {CertificateKind::kOtherValid, "DNS:localhost,IP:127.0.0.1", false, -kDay, 30 * kDay},
  };
  // The CA has serial 1 and the five plans take 2 to 6, so no two certificates of the same issuer
  // share a number.
  long serial = 2;
  for (const Plan& plan : plans) {
    // A new key on each turn is what sets kOtherValid apart from kValid, whose plan is otherwise
    // the same.
    Key key(EVP_EC_gen("P-256"));
    if (!key) return;
    Certificate certificate =
        plan.selfSigned ? Make(key.get(), "localhost", plan.altNames, nullptr, nullptr, plan.from, plan.to, false, serial)
                        : Make(key.get(), "localhost", plan.altNames, ca.get(), caKey.get(), plan.from, plan.to, false, serial);
    ++serial;
    CertificateFiles files = Files(plan.kind);
    if (!certificate || !WriteCertificate(files.certificate, certificate.get()) || !WriteKey(files.key, key.get()))
      return;
  }
  ok_ = true;
}

CertificateFiles TestCertificates::Files(CertificateKind kind) const {
  std::string base = folder_ + "/" + BaseName(kind);
  return {base + ".pem", base + ".key"};
}

TrustedCaFile::TrustedCaFile(const std::string& path) {
  // Copied before setenv, which may invalidate the pointer from getenv. An empty old_ means the
  // variable was unset, which differs from set to "".
  if (const char* old = std::getenv("SSL_CERT_FILE")) old_ = old;
  setenv("SSL_CERT_FILE", path.c_str(), 1);
}

TrustedCaFile::~TrustedCaFile() {
  if (old_) setenv("SSL_CERT_FILE", old_->c_str(), 1);
  else unsetenv("SSL_CERT_FILE");
}

std::string OpenSslFingerprint(const std::string& path) {
  std::string command = "openssl x509 -noout -fingerprint -sha256 -in '" + path + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  char line[256] = {};
  bool read = pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr;
  if (pipe) pclose(pipe);
  std::string text = read ? line : "";
  size_t equals = text.find('=');
  // Output such as "sha256 Fingerprint=AB:CD" with a line end becomes "AB:CD". Without an equals
  // sign, as when the command failed and printed nothing, the result is empty.
  if (equals == std::string::npos) return {};
  text = text.substr(equals + 1);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}
