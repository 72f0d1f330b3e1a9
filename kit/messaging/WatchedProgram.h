// SPDX-License-Identifier: GPL-3.0-or-later
// Another program run beside this one, for as long as it likes: a thread
// of its own waits for it and tells a looper when it has ended, so that no
// window waits.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kit/messaging/Messenger.h"

// The field of `ended` that holds how the program ended: its exit code, or
// 128 + the number of the signal that ended it.
inline constexpr const char* kProgramStatus = "status";

// Starts `argv` (argv[0] is looked for on PATH) with this program's
// terminal and environment. B_OK once it runs, else why it could not be
// started (B_ENTRY_NOT_FOUND: no such program). When it ends, a copy of
// `ended` goes to `target` with kProgramStatus added; when the target has
// gone by then, `undelivered` runs instead (on the watching thread).
status_t start_watched_program(const std::vector<std::string>& argv, const BMessenger& target,
                               const BMessage& ended, std::function<void()> undelivered = {});
