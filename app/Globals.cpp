#include "app/Globals.h"

// One translation unit, so that `debug` is built before `logfile` and
// destroyed after it: the console hears "Program start" first and
// "Normal program Exit" last.
DebugConsole debug;
LogFile logfile;
