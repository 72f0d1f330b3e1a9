// SPDX-License-Identifier: GPL-3.0-or-later
// The remembered layout of the main window: a small text file "layout" in
// the settings folder, one line per setting, its name and then whole
// numbers ("frame 10 30 1014 758"). Unknown, damaged or overlong lines are
// skipped, so a bad file costs only the layout, never a start.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "kit/storage/Directory.h"

class LayoutFile {
 public:
  static constexpr const char* kFileName = "layout";
  // Longer lines and further numbers are not read.
  static constexpr size_t kMaxValues = 32;
  static constexpr uint32 kMaxLine = 400;

  // `settings` is the settings folder; the object keeps a copy of its own.
  explicit LayoutFile(const BDirectory& settings);

  // Reads the file; a missing or unreadable one leaves no settings.
  void Read();
  // Replaces the file whole (written aside and renamed into place).
  status_t Write() const;

  // The numbers of a setting; empty when it is not there.
  std::vector<int32> Values(const std::string& name) const;
  // `name` is one word of letters, digits and '.'; anything else is refused.
  bool SetValues(const std::string& name, std::vector<int32> values);

 private:
  BDirectory settings_;
  std::map<std::string, std::vector<int32>> values_;
};
