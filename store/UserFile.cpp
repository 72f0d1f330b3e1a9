// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/UserFile.h"

#include <vector>

// Keeps one identity in the string attributes of a single file and leaves the file's content
// alone. The constructors only note the folder and the name; Open has to succeed before the reads
// and writes, which all go through the same open file. Values are stored with their NUL, and
// reading puts a NUL in the buffer itself, so a value stored without one still ends.
UserFile::UserFile(const BDirectory& settings) : settings_(settings) {}

UserFile::UserFile(const BDirectory& folder, const std::string& name) : settings_(folder), name_(name) {}

status_t UserFile::Open(bool create) {
  if (settings_.InitCheck() != B_OK) return settings_.InitCheck();
  uint32 mode = B_READ_WRITE | (create ? B_CREATE_FILE : 0);
  if (status_t status = file_.SetTo(&settings_, name_.c_str(), mode); status != B_OK) return status;
  // The user's own address and signature: nobody else's to read, as the
  // other settings files.
  return create ? file_.SetPermissions(0600) : B_OK;
}

ssize_t UserFile::Read(const char* attribute, std::string* value) const {
  value->clear();
  char buffer[kValueSize];
  ssize_t got = file_.ReadAttr(attribute, B_STRING_TYPE, 0, buffer, sizeof buffer);
  if (got <= 0) return got;
  // 5 bytes read put the NUL at index 5; a full buffer of 200 gives up its last byte for it, at
  // index 199.
  buffer[got < kValueSize ? got : kValueSize - 1] = '\0';
  *value = buffer;
  // The count includes the stored NUL, so an empty value saved by Write gives 1, while a missing
  // attribute gives 0 or less.
  return got;
}

status_t UserFile::Write(const std::string& name, const std::string& organization,
                         const std::string& email) {
  status_t first = B_OK;
  // A failed write does not stop the later ones, so after an error some values may be new and
  // others old.
  for (auto [attribute, value] : {std::pair{kAttrName, &name},
                                  std::pair{kAttrOrganization, &organization},
                                  std::pair{kAttrEmail, &email}}) {
    ssize_t wrote = file_.WriteAttr(attribute, B_STRING_TYPE, 0, value->c_str(), value->size() + 1);
    if (wrote < 0 && first == B_OK) first = status_t(wrote);
  }
  return first;
}

// `size` must be at least 1, as one byte goes to the NUL: of a value of 5000 bytes read with 4096,
// 4095 remain.
std::string UserFile::LongValue(const char* attribute, int32 size) const {
  std::vector<char> buffer(static_cast<size_t>(size));
  ssize_t got = file_.ReadAttr(attribute, B_STRING_TYPE, 0, buffer.data(), buffer.size());
  if (got <= 0) return "";
  buffer[size_t(got < size ? got : size - 1)] = '\0';
  return buffer.data();
}

status_t UserFile::WriteOptional(const char* attribute, const std::string& value) {
  if (value.empty()) {
    status_t status = file_.RemoveAttr(attribute);
    // An attribute that was not there is already in the wanted state, so both not-found results
    // count as success.
    return status == B_NAME_NOT_FOUND || status == B_ENTRY_NOT_FOUND ? B_OK : status;
  }
  ssize_t wrote = file_.WriteAttr(attribute, B_STRING_TYPE, 0, value.c_str(), value.size() + 1);
  return wrote < 0 ? status_t(wrote) : B_OK;
}

status_t UserFile::WriteSignature(const std::string& signature) {
  // At most 1023 bytes, so that with the NUL the value just fills the buffer Signature() reads it
  // into.
  std::string value = signature.substr(0, size_t(kSignatureSize - 1));
  ssize_t wrote = file_.WriteAttr(kAttrSignature, B_STRING_TYPE, 0, value.c_str(), value.size() + 1);
  return wrote < 0 ? status_t(wrote) : B_OK;
}
