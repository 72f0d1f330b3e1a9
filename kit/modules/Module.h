// Code over a large stack of libraries (GLib, under GMime and libsecret) is
// built as a module of its own and loaded when first needed, so that a
// program run that never needs it never pays for loading it. A module is
// found in the installed module folder beside the program's, or else in the
// build's; its entry gives a table of calls.
#pragma once
#include <string>

namespace module {

// The entry `symbol` of module `file`, or nullptr with `error` saying why.
// A module stays loaded once loaded.
void* Entry(const char* file, const char* symbol, std::string* error);

// The table that a module's entry gives, when its version is `version`;
// nullptr with `error` set otherwise. Each table begins with its version.
template <typename Table>
const Table* Calls(const char* file, const char* symbol, unsigned version, std::string* error) {
  auto entry = reinterpret_cast<const Table* (*)()>(Entry(file, symbol, error));
  if (entry == nullptr) return nullptr;
  const Table* table = entry();
  if (table == nullptr || table->version != version) {
    *error = std::string(file) + " is of another version of the program";
    return nullptr;
  }
  return table;
}

}  // namespace module

// What a module marks its entry with: the one name it shows.
#define PARCHLET_MODULE_ENTRY extern "C" __attribute__((visibility("default")))
