// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/net/TlsVerdict.h"

#include <cctype>

#include "kit/support/Translation.h"

namespace {

// Puts a handshake's outcome into words and brings fingerprints into one spelling. Text() starts
// from the sentence for the problem, then wraps it in the detail and the fingerprints when there
// are any, each step taking the text so far as a value of the next sentence. Sentences stay
// untranslated until Said looks them up, so the tables here hold plain literals.
const char* ProblemText(TlsProblem problem) {
  switch (problem) {
    case TlsProblem::kNone: return PARCH_TRANSLATE_NOOP("Network", "the certificate was accepted");
    case TlsProblem::kExpired: return PARCH_TRANSLATE_NOOP("Network", "the certificate has expired");
    case TlsProblem::kNotYetValid: return PARCH_TRANSLATE_NOOP("Network", "the certificate is not valid yet");
    case TlsProblem::kWrongName: return PARCH_TRANSLATE_NOOP("Network", "the certificate is for another host name");
    case TlsProblem::kSelfSigned: return PARCH_TRANSLATE_NOOP("Network", "the certificate is self-signed");
    case TlsProblem::kUnknownIssuer: return PARCH_TRANSLATE_NOOP("Network", "the certificate's issuer is unknown");
    case TlsProblem::kOtherCertificateFault:
      return PARCH_TRANSLATE_NOOP("Network", "the certificate could not be verified");
    case TlsProblem::kHandshakeFailed:
      return PARCH_TRANSLATE_NOOP("Network", "the secure connection could not be set up");
  }
  // Reached only by a value outside the enum; with no default case, a compiler can still warn
  // about a new problem left out above.
  return PARCH_TRANSLATE_NOOP("Network", "the certificate could not be verified");
}

std::string Said(const char* sentence, const std::vector<std::string>& values = {}) {
  return translation::Said("Network", sentence, values);
}

}  // namespace

std::string TlsVerdict::Text() const {
  // Tested before the problem, since a time-out shows only in the status and has no problem value
  // of its own.
  if (status == B_TIMED_OUT)
    return Said(PARCH_TRANSLATE_NOOP("Network", "timed out while setting up the secure connection"));
  std::string text = Said(ProblemText(problem));
  if ((problem == TlsProblem::kOtherCertificateFault || problem == TlsProblem::kHandshakeFailed) && !detail.empty())
    text = Said(PARCH_TRANSLATE_NOOP("Network", "%1 (%2)"), {text, detail});
  if (fingerprint.empty()) return text;
  if (trustedFingerprint.empty())
    return Said(PARCH_TRANSLATE_NOOP("Network", "%1 (SHA-256 fingerprint %2)"), {text, fingerprint});
  return Said(PARCH_TRANSLATE_NOOP("Network", "%1 (SHA-256 fingerprint %2), and it is not the trusted certificate %3"),
              {text, fingerprint, trustedFingerprint});
}

std::string TlsVerdict::NormalizedFingerprint(const std::string& text) {
  std::string hex;
  for (char c : text) {
    if (c == ':' || c == ' ') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
    hex += char(std::toupper(static_cast<unsigned char>(c)));
  }
  // Counted after the separators are gone, so their places don't matter: 32 bytes make 64 digits,
  // and "AB:CD" with its 4 gives an empty result.
  if (hex.size() != 64) return {};
  std::string result;
  for (size_t i = 0; i < hex.size(); i += 2) {
    if (!result.empty()) result += ':';
    result += hex.substr(i, 2);
  }
  return result;
}
