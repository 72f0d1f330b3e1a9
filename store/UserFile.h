// SPDX-License-Identifier: GPL-3.0-or-later
// The user file: an empty file "user" in the settings folder whose three
// string attributes hold the user's name, organisation and e-mail address.
// It is the default identity; every further identity is a file of the same
// form in the identities folder, named after its label.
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
  // Optional, each "" when missing: the address answers by mail go to, a
  // file whose text is the signature, the language words are checked in
  // ("de_DE"), and the group patterns (one a line) the identity is for.
  static constexpr const char* kAttrReplyTo = "ReplyTo";
  static constexpr const char* kAttrSignatureFile = "SignatureFile";
  static constexpr const char* kAttrSpellLanguage = "SpellLanguage";
  static constexpr const char* kAttrGroups = "Groups";
  static constexpr int32 kGroupsSize = 4096;

  // `settings` is the settings folder; the object keeps a copy of its own.
  explicit UserFile(const BDirectory& settings);
  // The identity file `name` in `folder` (the identities folder).
  UserFile(const BDirectory& folder, const std::string& name);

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
  std::string Signature() const { return LongValue(kAttrSignature, kSignatureSize); }
  status_t WriteSignature(const std::string& signature);
  std::string ReplyTo() const { return Value(kAttrReplyTo); }
  std::string SignatureFile() const { return LongValue(kAttrSignatureFile, kGroupsSize); }
  std::string SpellLanguage() const { return Value(kAttrSpellLanguage); }
  std::string Groups() const { return LongValue(kAttrGroups, kGroupsSize); }
  // One of the optional values; "" removes it.
  status_t WriteOptional(const char* attribute, const std::string& value);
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

  std::string LongValue(const char* attribute, int32 size) const;

  BDirectory settings_;
  std::string name_ = kFileName;
  BFile file_;
};
