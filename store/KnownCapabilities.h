// SPDX-License-Identifier: GPL-3.0-or-later
// What a server's capability list said in reader mode, kept in the cache
// (NewsDirs::KnownServers, a file named after the server) for the next
// session, which may then act on it without asking first. Only a saving:
// a missing, damaged or stale file costs a round trip, never a wrong
// turn, as the list is asked again beside the first command it spares.
// Beside the list: whether the server asked for a login, so that the next
// session may send a stored one before compression, and whether it failed
// OVER, so that headers come from it by HEAD at once.
#pragma once

#include <string>
#include <vector>

namespace known_capabilities {

// The lines kept for `server`; none when nothing usable is kept.
std::vector<std::string> Read(const std::string& server);
// Kept whole or not at all (no lines: nothing known); a failure only
// loses the saving.
void Write(const std::string& server, const std::vector<std::string>& lines);
// The server asked for a login (a 480) in an earlier session. Writing the
// list keeps this; a lost file forgets it, which costs one new connection.
bool AsksForLogin(const std::string& server);
void RememberAsksForLogin(const std::string& server);
// The server failed OVER (refused it, or sent lines that can't be read).
// Kept until its list changes: a server that changed may have been mended.
bool OverviewFails(const std::string& server);
void RememberOverviewFails(const std::string& server);
// Nothing kept of a server that is removed.
void Forget(const std::string& server);

}  // namespace known_capabilities
