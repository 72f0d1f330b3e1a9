#include "store/ServerFile.h"

#include <filesystem>
#include <system_error>

#include "kit/storage/Entry.h"
#include "store/SafeName.h"

namespace {

// Logins live in the file's attributes; nobody but the user may read them.
status_t MakePrivate(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write,
                  fs::perm_options::replace | fs::perm_options::nofollow, error);
  return error ? status_t(-error.value()) : B_OK;
}

std::string ReadCredential(const BFile& file, const char* attribute) {
  char buffer[ServerFile::kCredentialSize];
  ssize_t got = file.ReadAttr(attribute, B_STRING_TYPE, 0, buffer, sizeof buffer);
  if (got <= 0) return "";
  buffer[got < ssize_t(sizeof buffer) ? got : ssize_t(sizeof buffer) - 1] = '\0';
  return std::string(buffer);
}

ssize_t WriteCredential(BFile& file, const char* attribute, const std::string& value) {
  return file.WriteAttr(attribute, B_STRING_TYPE, 0, value.c_str(), value.size() + 1);
}

}  // namespace

ServerFile::ServerFile(const BDirectory& servers, const std::string& name)
    : servers_(servers), name_(name) {}

bool ServerFile::HasUsableName() const { return IsSafeName(name_); }

status_t ServerFile::Create() {
  if (!HasUsableName()) return B_BAD_VALUE;
  BFile file;
  status_t status = servers_.CreateFile(name_.c_str(), &file, true);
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
  return entry.Remove();
}

bool ServerFile::Exists() const {
  return HasUsableName() && servers_.Contains(name_.c_str());
}

status_t ServerFile::Open(BFile* file) const {
  if (servers_.InitCheck() != B_OK) return servers_.InitCheck();
  if (!HasUsableName()) return B_BAD_VALUE;
  return file->SetTo(&servers_, name_.c_str(), B_READ_WRITE);
}

status_t ServerFile::WriteLogin(const std::string& login, const std::string& password) {
  BFile file;
  if (status_t status = Open(&file); status != B_OK) return status;
  ssize_t wroteLogin = WriteCredential(file, kAttrLogin, login);
  ssize_t wrotePassword = WriteCredential(file, kAttrPassword, password);
  if (wroteLogin < 0) return status_t(wroteLogin);
  return wrotePassword < 0 ? status_t(wrotePassword) : B_OK;
}

status_t ServerFile::ReadLogin(std::string* login, std::string* password) const {
  BFile file;
  if (status_t status = Open(&file); status != B_OK) return status;
  *login = ReadCredential(file, kAttrLogin);
  *password = ReadCredential(file, kAttrPassword);
  return B_OK;
}

std::vector<std::string> ServerFile::List(const BDirectory& servers) {
  std::vector<std::string> names;
  BDirectory folder(servers);
  if (folder.Rewind() != B_OK) return names;
  BEntry entry;
  char name[B_FILE_NAME_LENGTH];
  while (folder.GetNextEntry(&entry, false) == B_OK)
    if (entry.GetName(name) == B_OK) names.emplace_back(name);
  return names;
}
