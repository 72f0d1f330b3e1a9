// SPDX-License-Identifier: GPL-3.0-or-later
// The fixtures' name for tools/innsite/InnServer.h, which the demo runs too.
#pragma once

#include "tools/innsite/InnServer.h"
