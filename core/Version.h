// SPDX-License-Identifier: GPL-3.0-or-later
// The one version of Parchlet, as the build defines it: what every
// program's --version prints and what outgoing articles name.
#pragma once

#include <string>

namespace version {

// "0.1".
const char* Number();
// What "PROGRAM --version" prints: the program and version on the first
// line, as GNU programs do, then the licence.
std::string Text(const char* program);

}  // namespace version
