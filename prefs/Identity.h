// SPDX-License-Identifier: GPL-3.0-or-later
// The user's identity without a window: the "User" page of the preferences
// window loads and saves it through these.
#pragma once

#include <string>

#include "store/Identities.h"

namespace prefs {

// One identity of the user's (store/Identities.h).
using Identity = ::Identity;

// Reads the values of the default identity (the user file); a value never
// saved reads as "". Creates the empty user file when it is missing.
Identity LoadPreferences();

// Writes the values (an empty one as the NUL alone). A name, organisation
// or address that holds a line break is refused: it would end up inside a
// header line. So is an address that does not look like one (CheckAddress).
// Raises when the address is empty or not of the form local@domain.
void CheckAddress(const std::string& email);

// Writes name, organisation, address and signature of the default
// identity; its further settings stay as they are.
void SavePreferences(const Identity& identity);

}  // namespace prefs
