// SPDX-License-Identifier: GPL-3.0-or-later
// Path text helpers shared by the storage classes; they never touch the disk
// except to ask for the working folder.
#pragma once

#include <string>
#include <string_view>

namespace storage_path {

// An absolute path without ".", "..", doubled or trailing slashes.
// A relative path is taken from the working folder. Empty when that fails.
std::string Normalize(std::string_view path);

// "dir" + "/" + "name" without doubling the slash.
std::string Join(std::string_view dir, std::string_view name);

// The part before the last slash ("/" for a top-level entry) and after it.
std::string Parent(std::string_view normalized);
std::string Leaf(std::string_view normalized);

}  // namespace storage_path
