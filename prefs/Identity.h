// The user's identity without a window: the "User" page of the preferences
// window loads and saves it through these.
#pragma once

#include <string>

namespace prefs {

struct Identity {
  std::string name;
  std::string organization;
  std::string email;
  // Any number of lines; goes below "-- " at the end of each article.
  std::string signature{};
};

// Reads the values; a value never saved reads as "". Creates the
// empty user file when it is missing.
Identity LoadPreferences();

// Writes the values (an empty one as the NUL alone). A name, organisation
// or address that holds a line break is refused: it would end up inside a
// header line. So is an address that does not look like one (CheckAddress).
// Raises when the address is empty or not of the form local@domain.
void CheckAddress(const std::string& email);

void SavePreferences(const Identity& identity);

}  // namespace prefs
