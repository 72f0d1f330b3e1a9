// SPDX-License-Identifier: GPL-3.0-or-later
// Sockets on 127.0.0.1 for the private INN and the test peers.
#pragma once

#include <string_view>

#include "kit/messaging/SupportDefs.h"

// A listening socket at a free port of 127.0.0.1, `port` set to it; -1 when
// none could be made.
int LoopbackListener(uint16& port);

// Writes all of `bytes` to `socket`, again after a signal; false when the
// peer is gone.
bool SendAll(int socket, std::string_view bytes);
