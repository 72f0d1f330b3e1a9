// SPDX-License-Identifier: GPL-3.0-or-later
// Adding and changing identities beside the default one (store/Identities.h
// reads them and picks one for an article), with the checks every saved
// identity passes.
#pragma once

#include <optional>
#include <string>

#include "prefs/Identity.h"

namespace prefs {

// Further settings to change; those not given stay, "" clears one.
struct IdentityChanges {
  std::optional<std::string> replyTo;
  std::optional<std::string> signatureFile;
  std::optional<std::string> signature;
  std::optional<std::string> spellLanguage;
};

// The identity of `label` ("" or "default": the default one); raises when
// there is none of that label.
Identity LoadIdentity(const std::string& label);
// Adds the identity of `identity.label` or changes it (label "": the
// default one): name, organisation and address as given, then `changes`;
// its group patterns stay. The checks of SavePreferences apply, and a
// label is a plain name ("default" names the default identity).
void SaveIdentity(const Identity& identity, const IdentityChanges& changes = {});
// The identity is for the groups `pattern` fits from now on.
void AddGroupPattern(const std::string& label, const std::string& pattern);
// False when there was no such identity. The default one can not go.
bool RemoveIdentity(const std::string& label);

}  // namespace prefs
