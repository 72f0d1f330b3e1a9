/*
 * Words the result of a certificate check for the user, and brings fingerprints into one form so
 * that they can be compared as strings. OpenSSL's detail is added only for the two problems whose
 * fixed wording says little.
 */
#include "kit/net/TlsVerdict.h"

#include <cctype>

namespace {

std::string ProblemText(TlsProblem problem) {
  switch (problem) {
    case TlsProblem::kNone: return "the certificate was accepted";
    case TlsProblem::kExpired: return "the certificate has expired";
    case TlsProblem::kNotYetValid: return "the certificate is not valid yet";
    case TlsProblem::kWrongName: return "the certificate is for another host name";
    case TlsProblem::kSelfSigned: return "the certificate is self-signed";
    case TlsProblem::kUnknownIssuer: return "the certificate's issuer is unknown";
    case TlsProblem::kOtherCertificateFault: return "the certificate could not be verified";
    case TlsProblem::kHandshakeFailed: return "the secure connection could not be set up";
  }
  // Reached only by a value outside the enum. With no default in the switch, compilers can warn
  // about a problem that has no text.
  return "the certificate could not be verified";
}

}  // namespace

std::string TlsVerdict::Text() const {
  // Handshake files a time-out under kHandshakeFailed, so only the status tells it apart.
  if (status == B_TIMED_OUT) return "timed out while setting up the secure connection";
  std::string text = ProblemText(problem);
  if ((problem == TlsProblem::kOtherCertificateFault || problem == TlsProblem::kHandshakeFailed) && !detail.empty())
    text += " (" + detail + ")";
  if (fingerprint.empty()) return text;
  text += " (SHA-256 fingerprint " + fingerprint + ")";
  if (!trustedFingerprint.empty()) text += ", and it is not the trusted certificate " + trustedFingerprint;
  return text;
}

std::string TlsVerdict::NormalizedFingerprint(const std::string& text) {
  std::string hex;
  for (char c : text) {
    if (c == ':' || c == ' ') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
    hex += char(std::toupper(static_cast<unsigned char>(c)));
  }
  // 32 bytes make 64 digits. Separators are gone by now, so "ab cd" and "ABCD" both go on as
  // "AB:CD" within a full fingerprint.
  if (hex.size() != 64) return {};
  std::string result;
  for (size_t i = 0; i < hex.size(); i += 2) {
    if (!result.empty()) result += ':';
    result += hex.substr(i, 2);
  }
  return result;
}
