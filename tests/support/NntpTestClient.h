// SPDX-License-Identifier: GPL-3.0-or-later
// The fixtures' name for tools/innsite/NntpTestClient.h, which the demo runs too.
#pragma once

#include "tools/innsite/NntpTestClient.h"
