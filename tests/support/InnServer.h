// The fixtures' name for tools/innsite/InnServer.h, which the demo runs too.
#pragma once

#include "tools/innsite/InnServer.h"
