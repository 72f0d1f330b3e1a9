// SPDX-License-Identifier: GPL-3.0-or-later
// The fixtures' name for tools/innsite/InnConfig.h, which the demo runs too.
#pragma once

#include "tools/innsite/InnConfig.h"
