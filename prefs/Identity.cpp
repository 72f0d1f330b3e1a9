#include "prefs/Identity.h"

#include "app/PLException.h"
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

}  // namespace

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
  CheckOneLine(identity.email, "e-mail address");
  UserFile file = OpenUserFile("Can not create file for userprefs");
  status_t status = file.Write(identity.name, identity.organization, identity.email);
  if (status == B_OK) status = file.WriteSignature(identity.signature);
  if (status != B_OK)
    throw PLAttributeError("Can not write userprefs: " + std::to_string(status));
}

}  // namespace prefs
