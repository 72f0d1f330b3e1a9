// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/Identities.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <vector>

#include "core/PLException.h"
#include "kit/storage/Entry.h"
#include "kit/support/Translation.h"
#include "store/NewsDirs.h"
#include "store/SafeName.h"
#include "store/UserFile.h"

namespace prefs {
namespace {

// A sentence of the catalogue in the user's language, its places filled.
std::string Said(const char* sentence, const std::vector<std::string>& values = {}) {
  return translation::Said("Preferences", sentence, values);
}

using identities::IsDefault;

// "default" never comes here: it names the default identity.
void CheckLabel(const std::string& label) {
  // The empty test comes first because front() of an empty string is undefined.
  bool plain = !label.empty() && label.front() != '.' && IsSafeName(label) &&
               std::all_of(label.begin(), label.end(), [](unsigned char c) {
                 // Bytes from 0x80 up pass, so a label may hold UTF-8 letters; a space or "/" is
                 // refused. The parameter is unsigned because isalnum must not get a negative
                 // value.
                 return std::isalnum(c) || std::strchr("._-+@", c) || c >= 0x80;
               });
  if (!plain)
    throw PLException(Said(
        PARCH_TRANSLATE_NOOP("Preferences",
                             "The label \"%1\" can not name an identity: use letters, digits, \".\", \"-\" and \"_\""),
        {label}));
}

// `sentence` says which value, marked for the catalogue.
void CheckOneLine(const std::string& value, const char* sentence) {
  // A lone "\r" is refused as well as "\n".
  if (value.find_first_of("\r\n") != std::string::npos) throw PLException(Said(sentence));
}

// Looks only at the settings that were given. It runs before the file is opened, so a refused
// value leaves nothing half written.
void CheckChanges(const IdentityChanges& changes) {
  // An empty reply address clears the setting, so it is not held to the form of an address.
  if (changes.replyTo && !changes.replyTo->empty()) CheckAddress(*changes.replyTo);
  if (changes.signatureFile)
    CheckOneLine(*changes.signatureFile,
                 PARCH_TRANSLATE_NOOP("Preferences", "The signature file's name must be one line"));
  // Leaves early when no language is given: a check for another setting has to stand above this
  // line.
  if (!changes.spellLanguage) return;
  const std::string& language = *changes.spellLanguage;
  // The empty text passes, since it clears the setting. "en_US" passes too, while "en US" fails at
  // the space.
  if (!std::all_of(language.begin(), language.end(),
                   [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-' || c == '@'; }))
    throw PLException(Said(
        PARCH_TRANSLATE_NOOP("Preferences", "The spelling language \"%1\" is no language name (en_US, de_DE, none)"),
        {language}));
}

// The file of the identity; `create` makes a missing one.
UserFile OpenFile(const std::string& label, bool create) {
  // The default identity lives in the settings folder itself, the others in the identities folder,
  // each under its label.
  BDirectory folder = IsDefault(label) ? alldirs->Settings() : alldirs->Identities();
  if (folder.InitCheck() != B_OK)
    throw PLDirectoryError(Said(PARCH_TRANSLATE_NOOP("Preferences", "Settings directory not found")));
  UserFile file = IsDefault(label) ? UserFile(folder) : UserFile(folder, label);
  status_t status = file.Open(create);
  if (status == B_OK) return file;
  // A missing file gets a message of its own only when none was to be made. With `create`, a
  // failure goes down to the file error at the end.
  if (!create && status == B_ENTRY_NOT_FOUND && !IsDefault(label))
    throw PLException(Said(PARCH_TRANSLATE_NOOP("Preferences", "There is no identity \"%1\""), {label}));
  // For the default identity a missing file means that the user has not set it up yet, so the
  // message says what to do first.
  if (!create && status == B_ENTRY_NOT_FOUND)
    throw PLException(
        Said(PARCH_TRANSLATE_NOOP("Preferences", "Set your name and e-mail address first (the default identity)")));
  throw PLFileError(Said(PARCH_TRANSLATE_NOOP("Preferences", "Can not create file for userprefs")));
}

// Turns a failed status into an exception, so the first write that fails ends the row of writes in
// SaveIdentity and Apply.
void Check(status_t status) {
  if (status != B_OK)
    throw PLAttributeError(
        Said(PARCH_TRANSLATE_NOOP("Preferences", "Can not write userprefs: %1"), {std::to_string(status)}));
}

// Each test asks whether a value was given, not whether it is empty: a given "" is passed on and
// clears the setting.
void Apply(UserFile& file, const IdentityChanges& changes) {
  if (changes.replyTo) Check(file.WriteOptional(UserFile::kAttrReplyTo, *changes.replyTo));
  if (changes.signatureFile) Check(file.WriteOptional(UserFile::kAttrSignatureFile, *changes.signatureFile));
  if (changes.spellLanguage) Check(file.WriteOptional(UserFile::kAttrSpellLanguage, *changes.spellLanguage));
  if (changes.signature) Check(file.WriteSignature(*changes.signature));
}

}  // namespace

// The label is checked before the store is asked, so a label that can't exist is reported as such
// and not as a missing identity.
Identity LoadIdentity(const std::string& label) {
  if (!IsDefault(label)) CheckLabel(label);
  std::optional<Identity> identity = identities::Load(label);
  if (!identity) throw PLException(Said(PARCH_TRANSLATE_NOOP("Preferences", "There is no identity \"%1\""), {label}));
  return *identity;
}

// Every check stands before OpenFile, which makes a missing file: a refused value must not leave
// an empty identity behind.
void SaveIdentity(const Identity& identity, const IdentityChanges& changes) {
  if (!IsDefault(identity.label)) CheckLabel(identity.label);
  CheckOneLine(identity.name, PARCH_TRANSLATE_NOOP("Preferences", "The user name must be one line"));
  CheckOneLine(identity.organization, PARCH_TRANSLATE_NOOP("Preferences", "The organization must be one line"));
  CheckAddress(identity.email);
  CheckChanges(changes);
  UserFile file = OpenFile(identity.label, true);
  Check(file.Write(identity.name, identity.organization, identity.email));
  Apply(file, changes);
}

void AddGroupPattern(const std::string& label, const std::string& pattern) {
  if (!IsDefault(label)) CheckLabel(label);
  // Patterns are kept one to a line, so a line break inside one would make two of it.
  // "comp.lang.*,alt.*" is refused at the comma.
  if (pattern.empty() || pattern.find_first_of(" \t\r\n,") != std::string::npos)
    throw PLException(
        Said(PARCH_TRANSLATE_NOOP("Preferences", "The group pattern \"%1\" must be one word, such as comp.lang.*"),
             {pattern}));
  // Opened without creating: a pattern can only be added to an identity that was saved before.
  UserFile file = OpenFile(label, false);
  std::string text = file.Groups();
  // Whole lines are compared, so adding a pattern twice writes nothing. "comp.*" does not count as
  // holding "comp.lang.*".
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line == pattern) return;
  // Without this, a stored "alt.*" that lacks its line end would run together with the new
  // pattern.
  if (!text.empty() && text.back() != '\n') text += "\n";
  text += pattern + "\n";
  // The text has to stay shorter than kGroupsSize; one of exactly that size is refused too.
  if (text.size() >= size_t(UserFile::kGroupsSize))
    throw PLException(Said(PARCH_TRANSLATE_NOOP("Preferences", "The identity has too many group patterns")));
  Check(file.WriteOptional(UserFile::kAttrGroups, text));
}

bool RemoveIdentity(const std::string& label) {
  if (IsDefault(label))
    throw PLException(
        Said(PARCH_TRANSLATE_NOOP("Preferences", "The default identity stays; change it with a name and an address")));
  CheckLabel(label);
  BDirectory folder = alldirs->Identities();
  if (folder.InitCheck() != B_OK)
    throw PLDirectoryError(Said(PARCH_TRANSLATE_NOOP("Preferences", "Settings directory not found")));
  // CheckLabel has already refused a "/", so the entry is one directly in the identities folder.
  BEntry entry(&folder, label.c_str());
  // A missing identity is an answer for the caller, not an error; only a removal that fails
  // raises.
  if (!entry.Exists()) return false;
  if (entry.Remove() != B_OK)
    throw PLFileError(Said(PARCH_TRANSLATE_NOOP("Preferences", "Can not remove the identity \"%1\""), {label}));
  return true;
}

}  // namespace prefs
