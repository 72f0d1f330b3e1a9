// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Version.h"

namespace version {

// Supplies the build's version macro, which must expand to a C string, and the --version text
// built around it, so both change together.
const char* Number() { return PARCHLET_VERSION; }

std::string Text(const char* program) {
  return std::string(program) + " (Parchlet) " + Number() +
         "\nCopyright (C) 2026 Parchlet developers\n"
         "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace version
