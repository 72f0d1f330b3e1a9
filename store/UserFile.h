// The user file: an empty file "user" in the settings folder whose three
// string attributes hold the user's name, organisation and e-mail address.
#pragma once

#include <string>

#include "kit/storage/Directory.h"
#include "kit/storage/File.h"

class UserFile {
 public:
  static constexpr const char* kFileName = "user";
  static constexpr const char* kAttrName = "Username";
  static constexpr const char* kAttrOrganization = "Organization";
  static constexpr const char* kAttrEmail = "Email";
  // Lines that go below "-- " at the end of every article; may be absent.
  static constexpr const char* kAttrSignature = "Signature";
  static constexpr int32 kSignatureSize = 1024;
  // Every value is read through a buffer this size.
  static constexpr int32 kValueSize = 200;

  // `settings` is the settings folder; the object keeps a copy of its own.
  explicit UserFile(const BDirectory& settings);

  // Opens "user" read-write; with `create` a missing file is made (empty,
  // without attributes). An existing file is never emptied.
  status_t Open(bool create);
  bool IsOpen() const { return file_.InitCheck() == B_OK; }

  // Bytes read (<= 0: missing or unreadable, and `value` is left ""); a
  // longer value is cut to kValueSize - 1 bytes.
  ssize_t Read(const char* attribute, std::string* value) const;
  // The three values; "" when missing.
  std::string Name() const { return Value(kAttrName); }
  std::string Organization() const { return Value(kAttrOrganization); }
  std::string Email() const { return Value(kAttrEmail); }
  // "" when missing; a longer one is cut to kSignatureSize - 1 bytes.
  std::string Signature() const;
  status_t WriteSignature(const std::string& signature);
  // Writes the three attributes, in the order name, organisation, e-mail.
  // B_OK, or the status of the first failed write.
  status_t Write(const std::string& name, const std::string& organization,
                 const std::string& email);

 private:
  std::string Value(const char* attribute) const {
    std::string value;
    Read(attribute, &value);
    return value;
  }

  BDirectory settings_;
  BFile file_;
};
