// SPDX-License-Identifier: GPL-3.0-or-later
// The date of an article header as RFC 5322 writes it, in local time with a
// numeric zone: "Mon, 18 Dec 2023 09:05:07 +0100".
#pragma once

#include <ctime>
#include <string>

// Empty when the time cannot be converted to local time.
std::string Rfc5322Date(time_t when);
