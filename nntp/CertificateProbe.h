// SPDX-License-Identifier: GPL-3.0-or-later
// Reaches a server the way its server file says (TLS from the first byte,
// or STARTTLS on the plain port) only to see its certificate: nothing but
// CAPABILITIES and STARTTLS is sent, no login. What the user is shown
// before choosing to trust a certificate.
#pragma once

#include <string>

#include "kit/net/TlsVerdict.h"

enum class ServerSecurity;

class CertificateProbe {
 public:
  // The verdict on the certificate without any trusted fingerprint. Raises
  // PLConnectionError when no TLS could be started at all.
  static TlsVerdict Check(const std::string& server, ServerSecurity security);
};
