// The fixtures' name for tools/innsite/Loopback.h, which the demo runs too.
#pragma once

#include "tools/innsite/Loopback.h"
