// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/messaging/Team.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

team_id current_team() { return team_id(getpid()); }

bool is_team_running(team_id team) {
  if (team <= 0) return false;
  // EPERM: it runs, under another user.
  return kill(pid_t(team), 0) == 0 || errno == EPERM;
}
