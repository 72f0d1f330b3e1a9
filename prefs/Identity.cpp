// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/Identity.h"

#include <cstring>

#include "core/PLException.h"
#include "kit/support/Translation.h"
#include "store/NewsDirs.h"
#include "store/UserFile.h"

namespace prefs {
namespace {

// A sentence of the catalogue in the user's language, its places filled.
std::string Said(const char* sentence, const std::vector<std::string>& values = {}) {
  return translation::Said("Preferences", sentence, values);
}

// `failureText` is the catalogue's own sentence and is translated only when it is thrown. Loading
// and saving share this function and differ in that sentence alone.
UserFile OpenUserFile(const char* failureText) {
  BDirectory settings = alldirs->Settings();
  if (settings.InitCheck() != B_OK)
    throw PLDirectoryError(Said(PARCH_TRANSLATE_NOOP("Preferences", "Settings directory not found")));
  UserFile file(settings);
  // Opening creates a missing file, so a first start loads empty values and does not fail.
  if (file.Open(true) != B_OK) throw PLFileError(Said(failureText));
  return file;
}

// `sentence` says which value, marked for the catalogue.
void CheckOneLine(const std::string& value, const char* sentence) {
  if (value.find_first_of("\r\n") != std::string::npos) throw PLException(Said(sentence));
}

// Enough to catch an empty or mistyped address before a server refuses
// the article for it: one "@" with something on each side, and nothing
// that would break the From line.
bool LooksLikeAddress(const std::string& email) {
  size_t at = email.find('@');
  // Refuses "example.net", "@example.net" and "name@". The last test also makes sure that the
  // domain taken below is not empty.
  if (at == std::string::npos || at == 0 || at + 1 == email.size()) return false;
  if (email.find('@', at + 1) != std::string::npos) return false;
  // The test for control characters has to come before strchr, which would find a NUL as the end
  // of its own list. Bytes from 0x80 up are let through.
  for (unsigned char c : email)
    if (c <= ' ' || c == 0x7f || std::strchr("<>()[],;:\\\"", c)) return false;
  std::string domain = email.substr(at + 1);
  // front() and back() need the domain that the test above made sure of. "a@.net" and "a@b..net"
  // are refused, but a dot is not required: "me@localhost" passes.
  return domain.front() != '.' && domain.back() != '.' && domain.find("..") == std::string::npos;
}

}  // namespace

void CheckAddress(const std::string& email) {
  // LooksLikeAddress would refuse a line break too; asking first gives the user the message that
  // fits.
  CheckOneLine(email, PARCH_TRANSLATE_NOOP("Preferences", "The e-mail address must be one line"));
  if (!LooksLikeAddress(email))
    throw PLException(
        Said(PARCH_TRANSLATE_NOOP("Preferences",
                                  "The e-mail address \"%1\" does not look like an address (name@example.net)"),
             {email}));
}

Identity LoadPreferences() {
  UserFile file = OpenUserFile(PARCH_TRANSLATE_NOOP("Preferences", "Can not read file for userprefs"));
  Identity identity;
  identity.name = file.Name();
  identity.organization = file.Organization();
  identity.email = file.Email();
  identity.signature = file.Signature();
  return identity;
}

// All values are checked before the file is opened, so a refused one leaves the stored identity as
// it was.
void SavePreferences(const Identity& identity) {
  CheckOneLine(identity.name, PARCH_TRANSLATE_NOOP("Preferences", "The user name must be one line"));
  CheckOneLine(identity.organization, PARCH_TRANSLATE_NOOP("Preferences", "The organization must be one line"));
  CheckAddress(identity.email);
  UserFile file = OpenUserFile(PARCH_TRANSLATE_NOOP("Preferences", "Can not create file for userprefs"));
  status_t status = file.Write(identity.name, identity.organization, identity.email);
  // Written only when the first write went well, so `status` holds the first failure and the
  // message below reports that one.
  if (status == B_OK) status = file.WriteSignature(identity.signature);
  if (status != B_OK)
    throw PLAttributeError(
        Said(PARCH_TRANSLATE_NOOP("Preferences", "Can not write userprefs: %1"), {std::to_string(status)}));
}

}  // namespace prefs
