// SPDX-License-Identifier: GPL-3.0-or-later
// Processes ("teams"): the caller's own id, and whether another still runs.
// Files a process leaves half-written are recognised by its id.
#pragma once

#include "kit/messaging/SupportDefs.h"

using team_id = int32;

team_id current_team();
// True while a process with that id exists (of any user).
bool is_team_running(team_id team);
