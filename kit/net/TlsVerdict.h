// SPDX-License-Identifier: GPL-3.0-or-later
// What the check of a server's certificate found: whether the connection may
// go on, why not, and the fingerprints the user needs to decide on trust.
#pragma once

#include <string>

#include "kit/messaging/SupportDefs.h"

enum class TlsProblem {
  kNone,
  kExpired,
  kNotYetValid,
  kWrongName,
  kSelfSigned,
  kUnknownIssuer,
  kOtherCertificateFault,
  kHandshakeFailed,
};

struct TlsVerdict {
  // B_OK when the connection may carry data; B_PERMISSION_DENIED for a refused
  // certificate, B_TIMED_OUT, or B_ERROR for a failed handshake.
  status_t status = B_ERROR;
  TlsProblem problem = TlsProblem::kNone;
  // The peer certificate's SHA-256, upper-case hex in pairs joined by ':'.
  std::string fingerprint;
  // The fingerprint trusted for this server when it differs from the peer's.
  std::string trustedFingerprint;
  // OpenSSL's own words, for faults that have no problem of their own.
  std::string detail;

  bool Accepted() const { return status == B_OK; }
  // A certificate the user could decide to trust (its fingerprint is known).
  bool CertificateRefused() const { return status == B_PERMISSION_DENIED; }
  // One clause for the end of a sentence: "the certificate has expired
  // (SHA-256 fingerprint AB:...)".
  std::string Text() const;

  // `text` as the canonical form of a SHA-256 fingerprint: any case, with
  // or without ':' or spaces. Empty when it isn't 32 bytes of hex.
  static std::string NormalizedFingerprint(const std::string& text);
};
