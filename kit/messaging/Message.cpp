// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/messaging/Message.h"

#include <cstring>

// Keeps each field as a list of variants under its name and sends the typed calls through three
// templates, Add, Replace and Find, so the type and index checks sit in one place. Flatten walks
// the same map into a byte string, and Unflatten rebuilds a message from such a string by going
// through the Add calls again.
template <typename T>
status_t BMessage::Add(const char* name, T value) {
  if (name == nullptr) return B_BAD_VALUE;
  std::vector<Value>& values = fields_[name];
  // The lookup above creates the list when the name is new, and an empty list takes any type.
  // Otherwise testing the first value is enough, since each later one had to match it to get in.
  if (!values.empty() && !std::holds_alternative<T>(values.front())) return B_BAD_TYPE;
  values.emplace_back(std::move(value));
  return B_OK;
}

template <typename T>
status_t BMessage::Replace(const char* name, T value, int32 index) {
  auto it = name ? fields_.find(name) : fields_.end();
  if (it == fields_.end()) return B_NAME_NOT_FOUND;
  // Replace never appends: with two values stored, indexes 0 and 1 pass, while 2 or -1 gives
  // B_BAD_VALUE.
  if (index < 0 || size_t(index) >= it->second.size()) return B_BAD_VALUE;
  if (!std::holds_alternative<T>(it->second[index])) return B_BAD_TYPE;
  it->second[index] = std::move(value);
  return B_OK;
}

template <typename T>
status_t BMessage::Find(const char* name, int32 index, T* value) const {
  auto it = name ? fields_.find(name) : fields_.end();
  if (it == fields_.end()) return B_NAME_NOT_FOUND;
  if (index < 0 || size_t(index) >= it->second.size()) return B_BAD_VALUE;
  const T* found = std::get_if<T>(&it->second[index]);
  if (found == nullptr) return B_BAD_TYPE;
  // A null `value` turns the call into a test for presence and type. On failure the caller's
  // variable keeps what it had.
  if (value) *value = *found;
  return B_OK;
}

status_t BMessage::AddString(const char* name, const std::string& value) { return Add(name, value); }
status_t BMessage::AddInt32(const char* name, int32 value) { return Add(name, value); }
status_t BMessage::AddBool(const char* name, bool value) { return Add(name, value); }
status_t BMessage::AddPointer(const char* name, const void* value) { return Add(name, value); }

status_t BMessage::ReplaceString(const char* name, const std::string& value, int32 index) {
  return Replace(name, value, index);
}
status_t BMessage::ReplaceInt32(const char* name, int32 value, int32 index) {
  return Replace(name, value, index);
}

status_t BMessage::FindString(const char* name, int32 index, std::string* value) const {
  return Find(name, index, value);
}
status_t BMessage::FindInt32(const char* name, int32 index, int32* value) const {
  return Find(name, index, value);
}
status_t BMessage::FindBool(const char* name, bool* value) const { return Find(name, 0, value); }
status_t BMessage::FindPointer(const char* name, void** value) const {
  // The variant holds const void*, so Find needs a variable of exactly that type; the const is
  // cast away only on the way out.
  const void* found = nullptr;
  status_t status = Find(name, 0, &found);
  if (status == B_OK && value) *value = const_cast<void*>(found);
  return status;
}

std::string BMessage::GetString(const char* name, const std::string& fallback) const {
  std::string value;
  // A field of another type also yields the fallback, since any status but B_OK selects it.
  return FindString(name, &value) == B_OK ? value : fallback;
}

int32 BMessage::GetInt32(const char* name, int32 fallback) const {
  int32 value = 0;
  return FindInt32(name, &value) == B_OK ? value : fallback;
}

// Flattened form: what (4 bytes), then per value: type code (4), name
// length (4), name, value length (4), value. Native byte order: the
// peer is another process on the same machine.
namespace {
void PutU32(std::string& out, uint32 value) { out.append(reinterpret_cast<const char*>(&value), 4); }
bool GetU32(const std::string& in, size_t& pos, uint32* value) {
  if (in.size() - pos < 4) return false;
  std::memcpy(value, in.data() + pos, 4);
  pos += 4;
  return true;
}
bool GetBytes(const std::string& in, size_t& pos, std::string* value) {
  uint32 length = 0;
  // The length comes from the input, so it is checked against what is left before copying. pos
  // never passes in.size(), so the subtraction can't wrap.
  if (!GetU32(in, pos, &length) || in.size() - pos < length) return false;
  value->assign(in, pos, length);
  pos += length;
  return true;
}
}  // namespace

std::string BMessage::Flatten() const {
  std::string out;
  PutU32(out, what);
  for (const auto& [name, values] : fields_) {
    // The name is repeated for each value. One int32 under "x" takes 4 + 4 + 1 + 4 + 4 = 17 bytes,
    // 21 with `what`.
    for (const Value& value : values) {
      std::string bytes;
      type_code type;
      if (const auto* s = std::get_if<std::string>(&value)) {
        type = B_STRING_TYPE;
        bytes = *s;
      } else if (const auto* i = std::get_if<int32>(&value)) {
        type = B_INT32_TYPE;
        bytes.assign(reinterpret_cast<const char*>(i), 4);
      } else if (const auto* b = std::get_if<bool>(&value)) {
        type = B_BOOL_TYPE;
        bytes.assign(1, *b ? 1 : 0);
      } else {
        // Skips a pointer before anything is written for it, so the stream stays well formed.
        continue;
      }
      PutU32(out, type);
      PutU32(out, uint32(name.size()));
      out += name;
      PutU32(out, uint32(bytes.size()));
      out += bytes;
    }
  }
  return out;
}

status_t BMessage::Unflatten(const std::string& bytes) {
  // Built aside and moved over at the end, so malformed input leaves this message unchanged.
  BMessage result;
  size_t pos = 0;
  if (!GetU32(bytes, pos, &result.what)) return B_BAD_VALUE;
  while (pos < bytes.size()) {
    uint32 type = 0;
    std::string name, value;
    // The order matters: each call advances pos, and || stops at the first part that is cut short.
    if (!GetU32(bytes, pos, &type) || !GetBytes(bytes, pos, &name) || !GetBytes(bytes, pos, &value))
      return B_BAD_VALUE;
    if (type == B_STRING_TYPE) {
      result.AddString(name.c_str(), value);
    } else if (type == B_INT32_TYPE && value.size() == 4) {
      int32 number;
      std::memcpy(&number, value.data(), 4);
      result.AddInt32(name.c_str(), number);
    } else if (type == B_BOOL_TYPE && value.size() == 1) {
      result.AddBool(name.c_str(), value[0] != 0);
    } else {
      return B_BAD_VALUE;
    }
  }
  *this = std::move(result);
  return B_OK;
}
