// SPDX-License-Identifier: GPL-3.0-or-later
// What a server's group list says of posting: LIST gives each group a flag
// ("y" open for posting, "m" moderated, "n" not for posting here, "x" not
// for posting at all, "j" and "=other.group" filed elsewhere). The list
// itself keeps names alone, one a line, as readers and tools expect; the
// flags of the groups that are not plain "y" are kept beside it, one file
// per server in the settings' group-flags folder, written whole.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kit/messaging/SupportDefs.h"

namespace group_flags {

// A group and its flag.
using Flags = std::vector<std::pair<std::string, std::string>>;

// The flag of a LIST line ("name last first flag"), "" when it has none.
std::string FlagOf(const std::string& listLine);
// Replaces what is kept for `server`; no flags leave no file.
status_t Write(const std::string& server, const Flags& flags);
// The flag kept for `group` of `server`'s list: "y" when none is kept.
std::string Of(const std::string& server, const std::string& group);
// Nothing kept of a server that is removed.
void Forget(const std::string& server);

}  // namespace group_flags
