// The program-wide log and debug console, shared by every thread.
#pragma once

#include "app/DebugConsole.h"
#include "app/LogFile.h"

extern DebugConsole debug;
extern LogFile logfile;
