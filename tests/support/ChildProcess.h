// The fixtures' name for tools/innsite/ChildProcess.h, which the demo runs too.
#pragma once

#include "tools/innsite/ChildProcess.h"
