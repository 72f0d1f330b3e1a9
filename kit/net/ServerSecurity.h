// SPDX-License-Identifier: GPL-3.0-or-later
// How the connection to a server is made: in clear, TLS from the first
// byte (port 563 unless the name gives one), or STARTTLS on the plain port.
#pragma once

enum class ServerSecurity { kPlain, kTls, kStartTls };
