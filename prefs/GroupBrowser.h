// SPDX-License-Identifier: GPL-3.0-or-later
// The group list of one server as the preferences window shows it: the
// lines of the server file that hold the filter text.
#pragma once

#include <string>
#include <vector>

namespace prefs {

// One pass over the server file, read in large blocks. `filter` is a
// case-sensitive substring; the empty filter matches every line. Lines come in the file's order,
// without their line end. A server whose list was never fetched gives an
// empty list; an empty server name means "nothing selected" (empty list).
std::vector<std::string> ReadGroups(const std::string& server, const std::string& filter);
// The same lines as one text, each ending in "\n": what a tool prints.
std::string ReadGroupLines(const std::string& server, const std::string& filter);

}  // namespace prefs
