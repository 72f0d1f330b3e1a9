#include "prefs/Identity.h"

#include <cstring>

#include "core/PLException.h"
#include "store/NewsDirs.h"
#include "store/UserFile.h"

namespace prefs {
namespace {

UserFile OpenUserFile(const char* failureText) {
  BDirectory settings = alldirs->Settings();
  if (settings.InitCheck() != B_OK) throw PLDirectoryError("Settings directory not found");
  UserFile file(settings);
  if (file.Open(true) != B_OK) throw PLFileError(failureText);
  return file;
}

void CheckOneLine(const std::string& value, const char* what) {
  if (value.find_first_of("\r\n") != std::string::npos)
    throw PLException(std::string("The ") + what + " must be one line");
}

// Enough to catch an empty or mistyped address before a server refuses
// the article for it: one "@" with something on each side, and nothing
// that would break the From line.
bool LooksLikeAddress(const std::string& email) {
  size_t at = email.find('@');
  if (at == std::string::npos || at == 0 || at + 1 == email.size()) return false;
  if (email.find('@', at + 1) != std::string::npos) return false;
  for (unsigned char c : email)
    if (c <= ' ' || c == 0x7f || std::strchr("<>()[],;:\\\"", c)) return false;
  std::string domain = email.substr(at + 1);
  return domain.front() != '.' && domain.back() != '.' && domain.find("..") == std::string::npos;
}

}  // namespace

void CheckAddress(const std::string& email) {
  CheckOneLine(email, "e-mail address");
  if (!LooksLikeAddress(email))
    throw PLException("The e-mail address \"" + email + "\" does not look like an address (name@example.net)");
}

Identity LoadPreferences() {
  UserFile file = OpenUserFile("Can not read file for userprefs");
  Identity identity;
  identity.name = file.Name();
  identity.organization = file.Organization();
  identity.email = file.Email();
  identity.signature = file.Signature();
  return identity;
}

void SavePreferences(const Identity& identity) {
  CheckOneLine(identity.name, "user name");
  CheckOneLine(identity.organization, "organization");
  CheckAddress(identity.email);
  UserFile file = OpenUserFile("Can not create file for userprefs");
  status_t status = file.Write(identity.name, identity.organization, identity.email);
  if (status == B_OK) status = file.WriteSignature(identity.signature);
  if (status != B_OK)
    throw PLAttributeError("Can not write userprefs: " + std::to_string(status));
}

}  // namespace prefs
