// SPDX-License-Identifier: GPL-3.0-or-later
// A message: a `what` code and named, typed fields. Messages are values;
// posting one copies it, so the sender may reuse its own at once.
#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "kit/messaging/SupportDefs.h"

class BMessage {
 public:
  explicit BMessage(uint32 what = 0) : what(what) {}

  uint32 what;

  // Add appends a value under the name (a name holds values of one type);
  // Replace overwrites the value at the index; Find copies it out.
  status_t AddString(const char* name, const std::string& value);
  status_t AddInt32(const char* name, int32 value);
  status_t AddBool(const char* name, bool value);
  status_t AddPointer(const char* name, const void* value);

  status_t ReplaceString(const char* name, const std::string& value, int32 index = 0);
  status_t ReplaceInt32(const char* name, int32 value, int32 index = 0);

  status_t FindString(const char* name, std::string* value) const { return FindString(name, 0, value); }
  status_t FindString(const char* name, int32 index, std::string* value) const;
  status_t FindInt32(const char* name, int32* value) const { return FindInt32(name, 0, value); }
  status_t FindInt32(const char* name, int32 index, int32* value) const;
  status_t FindBool(const char* name, bool* value) const;
  status_t FindPointer(const char* name, void** value) const;

  // Convenience for callers with a default: the value, or `fallback` when missing.
  std::string GetString(const char* name, const std::string& fallback = "") const;
  int32 GetInt32(const char* name, int32 fallback = 0) const;

  bool HasField(const char* name) const { return fields_.count(name) != 0; }
  int32 CountFields() const { return int32(fields_.size()); }
  void MakeEmpty() { fields_.clear(); }

  // Bytes for another process (the debug console); pointers are not carried.
  std::string Flatten() const;
  status_t Unflatten(const std::string& bytes);

 private:
  using Value = std::variant<std::string, int32, bool, const void*>;
  template <typename T>
  status_t Add(const char* name, T value);
  template <typename T>
  status_t Replace(const char* name, T value, int32 index);
  template <typename T>
  status_t Find(const char* name, int32 index, T* value) const;

  std::map<std::string, std::vector<Value>, std::less<>> fields_;
};
