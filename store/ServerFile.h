// SPDX-License-Identifier: GPL-3.0-or-later
// The server file: one per news server in the server folder, named after
// the server as typed ("host" or "host:port"). Its content is the server's
// group list; attributes hold the login the engine sends, how to connect
// (in clear, TLS, STARTTLS) and the certificate the user chose to trust.
// The password lives in the desktop's keyring when one answers, and in the
// file (readable by its owner only) otherwise.
#pragma once

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/net/ServerSecurity.h"
#include "kit/storage/Directory.h"
#include "kit/storage/File.h"

class ServerFile {
 public:
  static constexpr const char* kAttrLogin = "PARCH:Login";
  static constexpr const char* kAttrPassword = "PARCH:Password";
  // "keyring" when the password was moved into the keyring.
  static constexpr const char* kAttrPasswordPlace = "PARCH:PasswordIn";
  // ReadLogin's answers when the password lives in the keyring and can't be
  // read from it, and WriteLogin's when it would have to leave the keyring.
  static constexpr status_t kKeyringUnavailable = -ENOKEY;
  static constexpr status_t kKeyringEntryMissing = -EKEYREVOKED;
  // The schema of the keyring's entries: attributes "server" (the host)
  // and "port".
  static constexpr const char* kKeyringSchema = "net.parchlet.Login";
  static constexpr const char* kAttrSecurity = "PARCH:Security";
  static constexpr const char* kAttrTrustedCertificate = "PARCH:TrustedCertificate";
  static constexpr const char* kAttrCompress = "PARCH:Compress";

  // `servers` is the server folder; the object keeps a copy of its own.
  ServerFile(const BDirectory& servers, const std::string& name);

  const std::string& Name() const { return name_; }
  // False for a name that would reach outside the server folder.
  bool HasUsableName() const;

  // Creates the empty file, readable and writable by its owner only.
  // A taken name gives B_FILE_EXISTS and the file is left as it was.
  status_t Create();
  // Removes the file and then the password the keyring holds for it.
  status_t Remove();
  bool Exists() const;

  // Opens the file read-write without creating it.
  status_t Open(BFile* file) const;

  // Stores the login name in the file and the password in the keyring, or
  // in the file when no keyring takes it; the file keeps no password once
  // the keyring has it. A password that lives in the keyring leaves it only
  // with `fileInsteadOfKeyring`: without, an unreachable keyring gives
  // kKeyringUnavailable and nothing changes. B_OK when all was written.
  status_t WriteLogin(const std::string& login, const std::string& password, bool fileInsteadOfKeyring = false);
  // Reads both whole, whatever their length; a missing or empty attribute
  // reads as "". A password found in the file moves into the keyring when
  // one takes it. B_OK; kKeyringUnavailable or kKeyringEntryMissing (with
  // the login name read and the password "") when the keyring holds the
  // password but can't give it; or why the file could not be opened.
  status_t ReadLogin(std::string* login, std::string* password);
  // A login name is stored (one byte or more). Asks no keyring.
  bool HasLogin() const;
  // The password is kept in the file itself (no keyring took it), not
  // only an empty one. Asks no keyring.
  bool PasswordInFile() const;
  // The sentence for the user for a keyring status of ReadLogin or WriteLogin.
  std::string KeyringProblem(status_t status) const;

  // A missing file or attribute, or one this version doesn't know, reads as
  // kPlain, today's behaviour.
  ServerSecurity Security() const;
  // The stored setting when it names no connection this version knows, ""
  // when there is none or it is known. Security() gives plain for it; the
  // engine refuses to connect instead, as a login would go in clear where
  // TLS may be meant.
  std::string UnknownSecurity() const;
  status_t SetSecurity(ServerSecurity security);
  // The SHA-256 fingerprint of the certificate the user trusts for this
  // server, as given; "" for none. Setting "" forgets it.
  std::string TrustedFingerprint() const;
  status_t SetTrustedFingerprint(const std::string& fingerprint);

  // COMPRESS DEFLATE chosen on or off for this server; nothing when the
  // user never chose.
  std::optional<bool> Compression() const;
  status_t SetCompression(bool on);
  // Whether to ask for compression: the user's choice, on by default.
  bool WantsCompression() const { return Compression().value_or(true); }

  // Replaces the group list, one name a line, in one step: the new list is
  // written beside the old one with the login and settings carried over and then
  // renamed over it, so that a failure keeps the old list and its login
  // whole. The file is made when missing. B_OK or the failing status.
  status_t WriteGroupList(const std::vector<std::string>& names);
  // The same, with the list's bytes written by `write` into the new file
  // (GroupListSink, for a list too large to hold).
  status_t WriteGroupList(const std::function<status_t(BFile&)>& write);

  // The lines of the group list that hold `filter` (a case-sensitive
  // substring; "" is in every line), each ending in "\n", appended to *out
  // in the file's order; a last line without its "\n" gets one. The file
  // is read in large blocks. B_OK, or why it can not be read (then *out is
  // as it was).
  status_t ReadGroupLines(const std::string& filter, std::string* out) const;

  // The names of all entries of the server folder, in folder order,
  // without group lists still being written.
  static std::vector<std::string> List(const BDirectory& servers);

 private:
  static status_t WriteLoginTo(BFile& file, const std::string& login, const std::string& password);
  status_t MovePasswordToKeyring(BFile& file, const std::string& password) const;
  status_t CopyLoginTo(BFile& file) const;
  status_t CopySettingsTo(BFile& file) const;

  BDirectory servers_;
  std::string name_;
};
