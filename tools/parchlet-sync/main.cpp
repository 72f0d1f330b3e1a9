// parchlet-sync: Parchlet's work without windows, for scripts and cron.
#include "tools/parchlet-sync/CommandLine.h"

int main(int argc, char** argv) { return RunCommandLine(std::vector<std::string>(argv + 1, argv + argc)); }
