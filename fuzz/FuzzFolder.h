// SPDX-License-Identifier: GPL-3.0-or-later
// A temporary folder of the fuzz run, removed when the run ends, for the
// targets that read files.
#pragma once

#include <string>
#include <string_view>

// The folder, made on first use under $TMPDIR (or /tmp).
const std::string& FuzzFolder();

// Replaces the file `name` of the folder with one holding `content` and
// no attributes; its path.
std::string WriteFuzzFile(const char* name, std::string_view content);
