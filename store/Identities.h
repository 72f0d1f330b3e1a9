// SPDX-License-Identifier: GPL-3.0-or-later
// The user's identities: the default one (the user file, as it always was)
// and any number of others, each a file of the same form in the
// identities folder named after its label. Each may name the groups it is
// for by patterns ("comp.lang.*"); an article gets the identity whose
// pattern fits its groups most closely, else the default one.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct Identity {
  std::string name;
  std::string organization;
  std::string email;
  // Any number of lines; goes below "-- " at the end of each article.
  std::string signature{};
  // What only some set ("" when not).
  std::string label{};          // "" for the default identity
  std::string replyTo{};        // the Reply-To address, else the e-mail address
  std::string signatureFile{};  // a file whose text is the signature
  std::string spellLanguage{};  // "de_DE", "none"; else the locale's
  std::vector<std::string> groups{};  // patterns of the groups it is for
};

namespace identities {

// The label the default identity goes by.
inline constexpr const char* kDefaultLabel = "default";
// The language that means "do not check spelling".
inline constexpr const char* kNoSpelling = "none";

bool IsDefault(const std::string& label);
// Every identity: the default one first (label "", empty when never set),
// the others by label. Creates nothing.
std::vector<Identity> LoadAll();
// The identity of `label` ("" and kDefaultLabel: the default one).
std::optional<Identity> Load(const std::string& label);
// The one whose e-mail address is `email` (in any case), the default one
// first; null when none is.
const Identity* WithAddress(const std::vector<Identity>& all, const std::string& email);

// Whether `pattern` ("*" any run, "?" any one character) fits the whole
// group name.
bool MatchesPattern(const std::string& pattern, const std::string& group);
// The identity for an article to `newsgroups` (names separated by
// commas): for the first group that any pattern fits, the identity of the
// longest such pattern (the first by label on a tie); else the default.
// `all` is never empty (LoadAll).
const Identity& Choose(const std::vector<Identity>& all, const std::string& newsgroups);

// The signature an article of the identity gets: the text of its
// signature file, else its signature text, else the text of ~/.signature
// when that is a file; "" for none. A "-- " line that opens a file is not
// part of it. `problem` says why a named file could not be read.
std::string SignatureOf(const Identity& identity, std::string* problem = nullptr);
// The language its words are checked in: its own, else the locale's
// (LC_ALL, LC_MESSAGES, LANG: "de_DE.UTF-8" gives "de_DE"; "C" and
// "POSIX" give "en_US"). kNoSpelling turns checking off.
std::string SpellLanguageOf(const Identity& identity);

}  // namespace identities
