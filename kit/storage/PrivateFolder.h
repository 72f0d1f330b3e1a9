// SPDX-License-Identifier: GPL-3.0-or-later
// A folder of this process's own under the user's runtime folder
// ($XDG_RUNTIME_DIR, else the system's temporary folder): only the user
// can enter it, its files are readable by the user alone, and it goes when
// the process ends normally. What an earlier process left there because it
// was killed goes the next time a process makes its folder.
#pragma once

#include <string>

#include "kit/messaging/SupportDefs.h"

namespace private_folder {

// The folder's path, made on the first call (with `purpose` in its
// name); "" when it can not be made.
std::string Path(const char* purpose);

// A new file `name` in the folder, readable and writable by the user
// alone, or the name with a number added when that is taken; its path,
// or "" on failure (with *status saying why).
std::string NewFile(const char* purpose, const std::string& name, status_t* status);

}  // namespace private_folder
