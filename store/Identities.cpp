// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/Identities.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "kit/storage/Entry.h"
#include "kit/storage/FindDirectory.h"
#include "kit/storage/Path.h"
#include "store/NewsDirs.h"
#include "store/SafeName.h"
#include "store/UserFile.h"

namespace identities {
namespace {

// Longer files are cut: a signature is a few lines.
constexpr size_t kMostSignature = 8 * 1024;
constexpr const char* kHomeSignature = ".signature";

// Blank lines are dropped, so "comp.*\n\nmisc.*" gives two patterns. Nothing else is trimmed: a
// space at the end of a line stays part of the pattern and must match too.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// The file must be open already, as both callers see to. The label comes from the caller, which
// lets LoadAll give the default identity the label "".
Identity Read(const UserFile& file, const std::string& label) {
  Identity identity{file.Name(), file.Organization(), file.Email(), file.Signature()};
  identity.label = label;
  identity.replyTo = file.ReplyTo();
  identity.signatureFile = file.SignatureFile();
  identity.spellLanguage = file.SpellLanguage();
  identity.groups = Lines(file.Groups());
  return identity;
}

std::string HomeFolder() {
  BPath home;
  return find_directory(B_USER_DIRECTORY, &home, false) == B_OK && home.Path() ? home.Path() : "";
}

// "~/x" is x in the home folder.
std::string Expanded(const std::string& path) {
  // Dropping only the "~" keeps the slash that joins the two parts: "~/sig" becomes the home
  // folder followed by "/sig". Other forms, "~name/sig" among them, pass through unchanged.
  if (path == "~" || path.compare(0, 2, "~/") == 0) return HomeFolder() + path.substr(1);
  return path;
}

// The text of a plain file (a pipe or a device is never read: it could
// keep the window waiting), or nothing.
std::optional<std::string> FileText(const std::string& path) {
  // The true follows symbolic links, so a link to a plain file is read like the file itself.
  BEntry entry(path.c_str(), true);
  if (!entry.Exists() || !entry.IsFile()) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(kMostSignature, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  // A file shorter than the buffer ends the read early; gcount says how much came, and the rest of
  // the zero bytes are cut off. An empty file gives "", which is not the same as nothing:
  // SignatureOf then reports no problem.
  text.resize(size_t(in.gcount()));
  if (text.compare(0, 4, "-- \n") == 0) text.erase(0, 4);
  return text;
}

// Measures how closely a pattern fits, for Choose: "comp.lang.*" counts 10, "comp.*" 5 and "*" 0.
size_t LiteralLength(const std::string& pattern) {
  return size_t(std::count_if(pattern.begin(), pattern.end(), [](char c) { return c != '*' && c != '?'; }));
}

std::string LocaleLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    std::string locale = value;
    // Cut before the comparison, so that "C.UTF-8" counts as "C" and "de_DE@euro" gives "de_DE".
    locale = locale.substr(0, locale.find_first_of(".@"));
    return locale == "C" || locale == "POSIX" || locale.empty() ? "en_US" : locale;
  }
  return "en_US";
}

std::string Trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(" \t"));
  // For a text of blanks only, the first erase empties it; here npos + 1 wraps to 0, which is
  // still a valid position.
  text.erase(text.find_last_not_of(" \t") + 1);
  return text;
}

}  // namespace

bool IsDefault(const std::string& label) { return label.empty() || label == kDefaultLabel; }

std::vector<Identity> LoadAll() {
  std::vector<Identity> all;
  UserFile user(alldirs->Settings());
  // An entry is added even when the user file can't be opened. Load and Choose rely on this when
  // they take front().
  all.push_back(user.Open(false) == B_OK ? Read(user, "") : Identity{});
  BDirectory folder = alldirs->Identities();
  if (folder.InitCheck() != B_OK) return all;
  std::vector<std::string> labels;
  BEntry entry;
  char name[B_FILE_NAME_LENGTH];
  folder.Rewind();
  while (folder.GetNextEntry(&entry, false) == B_OK)
    if (entry.GetName(name) == B_OK && entry.IsFile() && name[0] != '.') labels.emplace_back(name);
  // The folder lists its entries in no set order; sorting makes the result stable and lets Choose
  // settle a tie by label.
  std::sort(labels.begin(), labels.end());
  for (const std::string& label : labels) {
    UserFile file(folder, label);
    if (file.Open(false) == B_OK) all.push_back(Read(file, label));
  }
  return all;
}

std::optional<Identity> Load(const std::string& label) {
  if (IsDefault(label)) return LoadAll().front();
  UserFile file(alldirs->Identities(), label);
  // The label is not empty here, as IsDefault took that case, so front() is valid. The name is
  // checked before Open, so a refused label never gets as far as opening a file.
  if (label.front() == '.' || !IsSafeName(label) || file.Open(false) != B_OK) return std::nullopt;
  return Read(file, label);
}

// The pointer is into `all` and lasts only as long as that vector is left unchanged. Identities
// without an address are passed over, so an empty `email` finds none.
const Identity* WithAddress(const std::vector<Identity>& all, const std::string& email) {
  for (const Identity& identity : all)
    if (!identity.email.empty() && strcasecmp(identity.email.c_str(), email.c_str()) == 0) return &identity;
  return nullptr;
}

bool MatchesPattern(const std::string& pattern, const std::string& group) {
  // The classic walk, with one place to go back to after a "*".
  size_t p = 0, g = 0, star = std::string::npos, resume = 0;
  while (g < group.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == group[g])) {
      ++p;
      ++g;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = g;
    } else if (star != std::string::npos) {
      // On a mismatch the last "*" takes one more character and the rest of the pattern is tried
      // again. "a*bc" on "abbc": the "*" first takes nothing, "b" fits, "c" fails on the second
      // "b"; the "*" then takes the first "b" and "bc" fits. Earlier stars need no retry, since
      // the last one can take whatever they would.
      p = star + 1;
      g = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Pattern left over means no fit: "comp.*" fits "comp." but not "comp".
  return p == pattern.size();
}

// Groups are tried in the order written, and the first with a fit decides. For "misc.test,
// comp.lang.c" with the patterns "comp.*" and "comp.lang.*", misc.test fits neither and
// comp.lang.c goes to the second, 10 against 5. The result refers into `all`, which must outlive
// it.
const Identity& Choose(const std::vector<Identity>& all, const std::string& newsgroups) {
  std::istringstream groups(newsgroups);
  for (std::string group; std::getline(groups, group, ',');) {
    group = Trimmed(group);
    const Identity* best = nullptr;
    // The test of `best` beside this length lets "*", whose length is 0, win when nothing else
    // fits.
    size_t bestLength = 0;
    for (const Identity& identity : all)
      for (const std::string& pattern : identity.groups)
        if (MatchesPattern(pattern, group) && (!best || LiteralLength(pattern) > bestLength)) {
          best = &identity;
          bestLength = LiteralLength(pattern);
        }
    if (best) return *best;
  }
  return all.front();
}

std::string SignatureOf(const Identity& identity, std::string* problem) {
  if (!identity.signatureFile.empty()) {
    if (std::optional<std::string> text = FileText(Expanded(identity.signatureFile))) return *text;
    // A named file that fails does not fall back to the signature text or to ~/.signature: the
    // result is empty and the caller is told why.
    if (problem) *problem = "The signature file " + identity.signatureFile + " can not be read";
    return "";
  }
  if (!identity.signature.empty()) return identity.signature;
  std::string home = HomeFolder();
  return home.empty() ? "" : FileText(home + "/" + kHomeSignature).value_or("");
}

std::string SpellLanguageOf(const Identity& identity) {
  return identity.spellLanguage.empty() ? LocaleLanguage() : identity.spellLanguage;
}

}  // namespace identities
