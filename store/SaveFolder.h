// SPDX-License-Identifier: GPL-3.0-or-later
// The folder the user last saved into, remembered in the settings folder
// (a file "save-folder" holding the path), so that the next file dialog
// opens there.
#pragma once

#include <string>

#include "kit/storage/Directory.h"

namespace save_folder {

inline constexpr const char* kFileName = "save-folder";

// "" when none is remembered, or it is no folder any more.
std::string Read(const BDirectory& settings);
// Replaces what is remembered, whole; a failure costs only the memory.
void Write(const BDirectory& settings, const std::string& folder);

}  // namespace save_folder
