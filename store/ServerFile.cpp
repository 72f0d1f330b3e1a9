// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ServerFile.h"

#include <string.h>

#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "kit/net/ServerAddress.h"
#include "kit/security/SecretStore.h"
#include "kit/storage/Entry.h"
#include "store/SafeName.h"
#include "store/StagedFile.h"

namespace {

// Logins live in the file's attributes; nobody but the user may read them.
status_t MakePrivate(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  // With nofollow a symbolic link at this path does not get its target's mode changed.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write,
                  fs::perm_options::replace | fs::perm_options::nofollow, error);
  // A status is a negated errno, so EACCES (13) comes back as -13.
  return error ? status_t(-error.value()) : B_OK;
}

// The whole value, up to its NUL, however long it is.
std::string ReadCredential(const BFile& file, const char* attribute) {
  ssize_t size = file.AttrSize(attribute);
  if (size <= 0) return "";
  std::string value(size_t(size), '\0');
  ssize_t got = file.ReadAttr(attribute, B_STRING_TYPE, 0, value.data(), value.size());
  if (got <= 0) return "";
  value.resize(size_t(got));
  // WriteCredential stores the closing NUL too: "joe" is kept as 4 bytes, read as 4 and cut back
  // to 3. A value without a NUL stays whole, as find then gives npos.
  return value.substr(0, value.find('\0'));
}

// The group list is written in pieces of about this size instead of one
// allocation as large as the whole list.
constexpr size_t kWriteChunk = 64 * 1024;

// A write that comes up short without an error counts as a full disk. Nothing written out of
// nothing asked passes, which WriteNames needs for an empty list.
status_t WriteAll(BFile& file, const std::string& bytes) {
  ssize_t written = file.Write(bytes.data(), bytes.size());
  if (written >= 0 && size_t(written) == bytes.size()) return B_OK;
  return written < 0 ? status_t(written) : B_DEVICE_FULL;
}

// A name with a control character in it is left out: no group is named
// so, and shown it would steer a terminal or hide in a window.
status_t WriteNames(BFile& file, const std::vector<std::string>& names) {
  std::string chunk;
  for (const std::string& name : names) {
    if (HoldsControlCharacter(name)) continue;
    chunk.append(name).push_back('\n');
    if (chunk.size() < kWriteChunk) continue;
    if (status_t status = WriteAll(file, chunk); status != B_OK) return status;
    chunk.clear();
  }
  return WriteAll(file, chunk);
}

// The list is read this much at a time; a longer line is gathered whole.
constexpr size_t kReadBlock = 256 * 1024;

// Appends the lines of `lines` (whole lines, each with its "\n") that
// hold `filter`. Lines never hold a "\n", so a filter with one matches none.
void AppendMatching(std::string_view lines, std::string_view filter, std::string* out) {
  if (filter.empty()) {
    out->append(lines);
    return;
  }
  if (filter.find('\n') != std::string_view::npos) return;
  size_t from = 0;
  // Looks for the filter itself and widens each hit to its line. In "ab\ncab\n" with filter "b"
  // the first hit is at 1, the line runs from 0 to its "\n" at 2, and the search goes on at 3,
  // where it finds "cab\n". Going on after the line's end also keeps a line with two hits from
  // being added twice.
  while (from < lines.size()) {
    const void* hit = memmem(lines.data() + from, lines.size() - from, filter.data(), filter.size());
    if (hit == nullptr) return;
    size_t at = size_t(static_cast<const char*>(hit) - lines.data());
    size_t start = lines.rfind('\n', at);
    start = start == std::string_view::npos || start < from ? from : start + 1;
    // Relies on the last line having its "\n": with npos here, end + 1 would wrap to 0 and the
    // loop would start over without end. ReadGroupLines adds a missing one for this reason.
    size_t end = lines.find('\n', at + filter.size() - 1);
    out->append(lines.substr(start, end + 1 - start));
    from = end + 1;
  }
}

// The closing NUL is written as well, so an empty value still makes an attribute of one byte.
ssize_t WriteCredential(BFile& file, const char* attribute, const std::string& value) {
  return file.WriteAttr(attribute, B_STRING_TYPE, 0, value.c_str(), value.size() + 1);
}

// Indexed by ServerSecurity, so the order must stay that of the enum: kStartTls is 2 and gives
// "starttls". The names are stored in the files; changing one would make existing settings
// unknown.
constexpr const char* kSecurityNames[] = {"plain", "tls", "starttls"};

constexpr const char* kInKeyring = "keyring";

// Built at the first use and shared by all ServerFile objects from then on.
const SecretStore& Keyring() {
  static const SecretStore keyring(ServerFile::kKeyringSchema);
  return keyring;
}

// The keyring entry of a server: the host and port its name gives. A name
// that gives none keeps its password in the file.
std::optional<SecretStore::Attributes> KeyringKey(const std::string& server) {
  ServerAddress address;
  // Storing, looking up and removing all build their key here, so that they name the same entry.
  if (ServerAddress::Parse(server, address) != B_OK) return std::nullopt;
  return SecretStore::Attributes{{"server", address.host}, {"port", std::to_string(address.port)}};
}

SecretResult StorePassword(const std::string& server, const std::string& password) {
  std::optional<SecretStore::Attributes> key = KeyringKey(server);
  // Callers treat a name without a key just like a keyring that does not answer, and fall back to
  // the file.
  if (!key) return SecretResult::kNotAvailable;
  return Keyring().Store(*key, "Parchlet login for " + server, password);
}

status_t LookupPassword(const std::string& server, std::string* password) {
  std::optional<SecretStore::Attributes> key = KeyringKey(server);
  if (!key) return ServerFile::kKeyringUnavailable;
  switch (Keyring().Lookup(*key, password)) {
    case SecretResult::kOk: return B_OK;
    case SecretResult::kNotFound: return ServerFile::kKeyringEntryMissing;
    // Only a clear "not found" is reported as a missing entry, for which the user must give the
    // password again; other failures may pass.
    default: return ServerFile::kKeyringUnavailable;
  }
}

// Best effort: a keyring that can't be reached keeps an entry nobody reads.
void ForgetPassword(const std::string& server) {
  if (std::optional<SecretStore::Attributes> key = KeyringKey(server)) Keyring().Remove(*key);
}

// A file without the mark reads as "", so its password is looked for in the file.
bool PasswordInKeyring(const BFile& file) { return ReadCredential(file, ServerFile::kAttrPasswordPlace) == kInKeyring; }

status_t RemoveAttribute(BFile& file, const char* attribute) {
  status_t status = file.RemoveAttr(attribute);
  // An attribute that was never there is as good as removed, so callers need not check first.
  return status == B_NAME_NOT_FOUND ? B_OK : status;
}

// The login name, and the mark that the password is in the keyring; the
// password leaves the file last, when the rest is written.
status_t WriteKeyringLogin(BFile& file, const std::string& login) {
  if (ssize_t wrote = WriteCredential(file, ServerFile::kAttrLogin, login); wrote < 0) return status_t(wrote);
  if (ssize_t wrote = WriteCredential(file, ServerFile::kAttrPasswordPlace, kInKeyring); wrote < 0)
    return status_t(wrote);
  // Should an earlier write fail, the file still has its own copy of the password.
  return RemoveAttribute(file, ServerFile::kAttrPassword);
}

ServerSecurity SecurityNamed(const std::string& name) {
  if (name == kSecurityNames[1]) return ServerSecurity::kTls;
  if (name == kSecurityNames[2]) return ServerSecurity::kStartTls;
  // A missing attribute ("") ends here too, as does a name not in kSecurityNames; UnknownSecurity
  // tells the two apart.
  return ServerSecurity::kPlain;
}

status_t WriteSetting(BFile& file, const char* attribute, const std::string& value) {
  ssize_t written = WriteCredential(file, attribute, value);
  return written < 0 ? status_t(written) : B_OK;
}

}  // namespace

ServerFile::ServerFile(const BDirectory& servers, const std::string& name)
    : servers_(servers), name_(name) {}

bool ServerFile::HasUsableName() const { return IsSafeName(name_); }

status_t ServerFile::Create() {
  if (!HasUsableName()) return B_BAD_VALUE;
  BFile file;
  status_t status = servers_.CreateFile(name_.c_str(), &file, true);
  // A taken name leaves here, so the removal below can only hit a file that this call has made.
  if (status != B_OK) return status;
  status = MakePrivate(servers_.Path() + "/" + name_);
  if (status != B_OK) {
    // A file others could read would expose the login saved into it later.
    BEntry(&servers_, name_.c_str()).Remove();
  }
  return status;
}

status_t ServerFile::Remove() {
  if (!HasUsableName()) return B_BAD_VALUE;
  BEntry entry(&servers_, name_.c_str());
  if (entry.InitCheck() != B_OK) return entry.InitCheck();
  // The file goes first: if it can't be removed, its password stays in the keyring and the server
  // remains usable.
  status_t status = entry.Remove();
  // Asked even when the file doesn't say so: an entry left from a time
  // without the keyring would otherwise outlive its server.
  if (status == B_OK) ForgetPassword(name_);
  return status;
}

bool ServerFile::Exists() const {
  return HasUsableName() && servers_.Contains(name_.c_str());
}

// The name is checked here on behalf of the methods that open the file through this one.
status_t ServerFile::Open(BFile* file) const {
  if (servers_.InitCheck() != B_OK) return servers_.InitCheck();
  if (!HasUsableName()) return B_BAD_VALUE;
  return file->SetTo(&servers_, name_.c_str(), B_READ_WRITE);
}

status_t ServerFile::WriteLogin(const std::string& login, const std::string& password, bool fileInsteadOfKeyring) {
  BFile file;
  if (status_t status = Open(&file); status != B_OK) return status;
  // Read before anything is stored, as it decides whether a failing keyring may be replaced by the
  // file.
  bool inKeyring = PasswordInKeyring(file);
  if (!password.empty()) {
    if (StorePassword(name_, password) == SecretResult::kOk) return WriteKeyringLogin(file, login);
    // Nothing has been written yet, so the old login name and mark stay together with the old
    // password.
    if (inKeyring && !fileInsteadOfKeyring) return kKeyringUnavailable;
  } else if (inKeyring) {
    // An empty password means there is none any more, so the keyring must not keep the old one.
    ForgetPassword(name_);
  }
  if (status_t status = WriteLoginTo(file, login, password); status != B_OK) return status;
  // The mark goes last: as long as it is there, ReadLogin asks the keyring and ignores the
  // password in the file.
  return RemoveAttribute(file, kAttrPasswordPlace);
}

// Leaves the kAttrPasswordPlace mark alone, which is the caller's to remove. Both values are tried
// even when the first fails; the login name's error is the one reported then.
status_t ServerFile::WriteLoginTo(BFile& file, const std::string& login, const std::string& password) {
  ssize_t wroteLogin = WriteCredential(file, kAttrLogin, login);
  ssize_t wrotePassword = WriteCredential(file, kAttrPassword, password);
  if (wroteLogin < 0) return status_t(wroteLogin);
  return wrotePassword < 0 ? status_t(wrotePassword) : B_OK;
}

status_t ServerFile::ReadLogin(std::string* login, std::string* password) {
  BFile file;
  if (status_t status = Open(&file); status != B_OK) return status;
  *login = ReadCredential(file, kAttrLogin);
  // Cleared before the lookup, so that a caller's old value does not pass for the password when
  // the keyring gives none.
  password->clear();
  if (PasswordInKeyring(file)) return LookupPassword(name_, password);
  *password = ReadCredential(file, kAttrPassword);
  // The result is not looked at, since the password has already been read. If the keyring did not
  // take it, the file has no mark and the next ReadLogin tries again.
  if (!password->empty()) MovePasswordToKeyring(file, *password);
  return B_OK;
}

// The file's copy goes only once the keyring has confirmed its own; a
// keyring that can't take it leaves the file as it was.
status_t ServerFile::MovePasswordToKeyring(BFile& file, const std::string& password) const {
  if (StorePassword(name_, password) != SecretResult::kOk) return kKeyringUnavailable;
  // The mark comes before the removal: if it can't be written, the file's password is still there
  // and still the one read; if only the removal fails, readers already go to the keyring, which
  // holds the same password.
  if (ssize_t wrote = WriteCredential(file, kAttrPasswordPlace, kInKeyring); wrote < 0) return status_t(wrote);
  return RemoveAttribute(file, kAttrPassword);
}

bool ServerFile::HasLogin() const {
  BFile file;
  return Open(&file) == B_OK && !ReadCredential(file, kAttrLogin).empty();
}

bool ServerFile::PasswordInFile() const {
  BFile file;
  return Open(&file) == B_OK && !PasswordInKeyring(file) && !ReadCredential(file, kAttrPassword).empty();
}

// Any status but kKeyringEntryMissing gives the second sentence, so only the two keyring statuses
// belong here.
std::string ServerFile::KeyringProblem(status_t status) const {
  if (status == kKeyringEntryMissing) return "The keyring holds no password for " + name_ + "; give it again";
  return "The keyring is not available; the password of " + name_ + " cannot be read";
}

ServerSecurity ServerFile::Security() const {
  BFile file;
  if (Open(&file) != B_OK) return ServerSecurity::kPlain;
  return SecurityNamed(ReadCredential(file, kAttrSecurity));
}

std::string ServerFile::UnknownSecurity() const {
  BFile file;
  if (Open(&file) != B_OK) return "";
  std::string name = ReadCredential(file, kAttrSecurity);
  for (const char* known : kSecurityNames)
    if (name == known) return "";
  // Also reached when nothing is stored: "" matches no known name and is itself the answer for
  // none.
  return name;
}

status_t ServerFile::SetSecurity(ServerSecurity security) {
  BFile file;
  if (status_t status = Open(&file); status != B_OK) return status;
  return WriteSetting(file, kAttrSecurity, kSecurityNames[int(security)]);
}

std::string ServerFile::TrustedFingerprint() const {
  BFile file;
  if (Open(&file) != B_OK) return "";
  return ReadCredential(file, kAttrTrustedCertificate);
}

status_t ServerFile::SetTrustedFingerprint(const std::string& fingerprint) {
  BFile file;
  if (status_t status = Open(&file); status != B_OK) return status;
  return WriteSetting(file, kAttrTrustedCertificate, fingerprint);
}

std::optional<bool> ServerFile::Compression() const {
  BFile file;
  if (Open(&file) != B_OK) return std::nullopt;
  std::string value = ReadCredential(file, kAttrCompress);
  if (value == "on") return true;
  if (value == "off") return false;
  // No attribute, or a value other than the two, counts as no choice, and WantsCompression then
  // gives true.
  return std::nullopt;
}

status_t ServerFile::SetCompression(bool on) {
  BFile file;
  if (status_t status = Open(&file); status != B_OK) return status;
  return WriteSetting(file, kAttrCompress, on ? "on" : "off");
}

// The login as it is, without asking the keyring: the name, and the
// password or the mark that the keyring has it.
status_t ServerFile::CopyLoginTo(BFile& file) const {
  BFile source;
  if (status_t status = Open(&source); status != B_OK) return status;
  std::string login = ReadCredential(source, kAttrLogin);
  // Only the mark is copied; the keyring entry hangs on the server's name, which stays the same.
  if (PasswordInKeyring(source)) return WriteKeyringLogin(file, login);
  std::string password = ReadCredential(source, kAttrPassword);
  // Without a login the new file gets no login attributes at all.
  if (login.empty() && password.empty()) return B_OK;
  return WriteLoginTo(file, login, password);
}

status_t ServerFile::CopySettingsTo(BFile& file) const {
  // No choice is copied as no choice, so the server keeps following the default.
  if (std::optional<bool> compression = Compression())
    if (status_t status = WriteSetting(file, kAttrCompress, *compression ? "on" : "off"); status != B_OK)
      return status;
  if (ServerSecurity security = Security(); security != ServerSecurity::kPlain)
    if (status_t status = WriteSetting(file, kAttrSecurity, kSecurityNames[int(security)]); status != B_OK)
      return status;
  if (std::string trusted = TrustedFingerprint(); !trusted.empty())
    if (status_t status = WriteSetting(file, kAttrTrustedCertificate, trusted); status != B_OK) return status;
  return B_OK;
}

status_t ServerFile::WriteGroupList(const std::vector<std::string>& names) {
  return WriteGroupList([&names](BFile& file) { return WriteNames(file, names); });
}

status_t ServerFile::WriteGroupList(const std::function<status_t(BFile&)>& write) {
  if (servers_.InitCheck() != B_OK) return servers_.InitCheck();
  if (!HasUsableName()) return B_BAD_VALUE;
  // What a killed fetch left of a list goes first; the new one has no
  // name until it is whole, where the file system allows it.
  StagedFile::RemoveLeftovers(servers_);
  StagedFile staged(servers_, StagedFile::Unnamed{});
  if (staged.InitCheck() != B_OK) return staged.InitCheck();
  if (status_t status = staged.MakePrivate(); status != B_OK) return status;
  if (Exists()) {
    if (status_t status = CopyLoginTo(staged.File()); status != B_OK) return status;
    if (status_t status = CopySettingsTo(staged.File()); status != B_OK) return status;
  }
  if (status_t status = write(staged.File()); status != B_OK) return status;
  return staged.Commit(name_, true);
}

status_t ServerFile::ReadGroupLines(const std::string& filter, std::string* out) const {
  if (servers_.InitCheck() != B_OK) return servers_.InitCheck();
  if (!HasUsableName()) return B_BAD_VALUE;
  BFile file(&servers_, name_.c_str(), B_READ_ONLY);
  if (file.InitCheck() != B_OK) return file.InitCheck();
  std::string found;
  std::string block;
  size_t kept = 0;  // bytes of a line not yet ended, at the start of block
  // Each turn reads behind the unfinished line kept from the last. If the first 262144 bytes have
  // their last "\n" at 262100, 262101 bytes are searched and the other 43 move to the front.
  for (;;) {
    block.resize(kept + kReadBlock);
    ssize_t got = file.Read(block.data() + kept, kReadBlock);
    if (got < 0) return status_t(got);
    if (got == 0) break;
    size_t filled = kept + size_t(got);
    size_t last = std::string_view(block.data(), filled).rfind('\n');
    if (last == std::string_view::npos) {
      // No line has ended yet: all of it is kept, and the next turn makes the block longer by
      // kReadBlock.
      kept = filled;
      continue;
    }
    AppendMatching(std::string_view(block.data(), last + 1), filter, &found);
    kept = filled - (last + 1);
    // The two stretches may overlap, which memcpy would not allow.
    std::memmove(block.data(), block.data() + last + 1, kept);
  }
  if (kept > 0) {
    block.resize(kept);
    block.push_back('\n');
    AppendMatching(block, filter, &found);
  }
  // Handed over only now, so that a read error halfway leaves *out untouched.
  out->append(found);
  return B_OK;
}

std::vector<std::string> ServerFile::List(const BDirectory& servers) {
  std::vector<std::string> names;
  // Walks a directory object of its own, as the one given is const. A folder that can't be rewound
  // gives an empty list, just like one without servers.
  BDirectory folder(servers);
  if (folder.Rewind() != B_OK) return names;
  BEntry entry;
  char name[B_FILE_NAME_LENGTH];
  while (folder.GetNextEntry(&entry, false) == B_OK)
    if (entry.GetName(name) == B_OK && !StagedFile::IsStagedName(name)) names.emplace_back(name);
  return names;
}
