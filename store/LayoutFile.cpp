// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/LayoutFile.h"

#include <charconv>
#include <sstream>

#include "store/StagedFile.h"
#include "store/TextFile.h"

namespace {
// Keeps named lists of whole numbers in a map and moves them to and from a text file. Read fills
// the map through ParseLine, Write prints it back in name order, and SetValues applies the
// parser's limits on name and count. Changes stay in memory until Write, and Read drops those not
// yet written.
bool IsName(const std::string& name) {
  if (name.empty() || name.size() > 40) return false;
  // The cast matters: a negative char passed to isalnum is undefined behaviour.
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.')) return false;
  return true;
}

bool ParseLine(const std::string& line, std::string* name, std::vector<int32>* values) {
  std::istringstream words(line);
  if (!(words >> *name) || !IsName(*name)) return false;
  std::string word;
  while (words >> word) {
    int32 value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // "12x" stops at the x and "3000000000" overflows int32; either one refuses the whole line,
    // not just that number.
    if (error != std::errc() || end != word.data() + word.size()) return false;
    if (values->size() == LayoutFile::kMaxValues) return false;
    values->push_back(value);
  }
  return true;
}
}  // namespace

LayoutFile::LayoutFile(const BDirectory& settings) : settings_(settings) {}

void LayoutFile::Read() {
  values_.clear();
  TextFile file(&settings_, kFileName, B_READ_ONLY);
  if (file.InitCheck() != B_OK) return;
  std::string line;
  while (file.ReadLine(&line, kMaxLine)) {
    if (line.size() >= kMaxLine) continue;
    std::string name;
    std::vector<int32> values;
    // A name given twice keeps the values of its last good line.
    if (ParseLine(line, &name, &values)) values_[name] = std::move(values);
  }
}

status_t LayoutFile::Write() const {
  std::string text;
  for (const auto& [name, values] : values_) {
    text += name;
    for (int32 value : values) text += " " + std::to_string(value);
    text += "\n";
  }
  StagedFile staged(settings_);
  if (staged.InitCheck() != B_OK) return staged.InitCheck();
  if (status_t status = staged.MakePrivate(); status != B_OK) return status;
  ssize_t written = staged.File().Write(text.data(), text.size());
  if (written < 0) return status_t(written);
  // A short write returns before Commit, so cut-off text is never put in place under kFileName.
  if (size_t(written) != text.size()) return B_DEVICE_FULL;
  return staged.Commit(kFileName, true);
}

std::vector<int32> LayoutFile::Values(const std::string& name) const {
  auto found = values_.find(name);
  return found == values_.end() ? std::vector<int32>() : found->second;
}

bool LayoutFile::SetValues(const std::string& name, std::vector<int32> values) {
  // A refusal leaves the name's earlier values untouched.
  if (!IsName(name) || values.size() > kMaxValues) return false;
  values_[name] = std::move(values);
  return true;
}
