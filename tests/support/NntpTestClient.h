// The fixtures' name for tools/innsite/NntpTestClient.h, which the demo runs too.
#pragma once

#include "tools/innsite/NntpTestClient.h"
