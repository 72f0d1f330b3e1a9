// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/NewsDirs.h"

#include <string>

#include "kit/storage/FindDirectory.h"
#include "kit/storage/Path.h"

NewsDirs* alldirs = nullptr;

namespace {

// The settings and server folders hold logins and passwords, the outbox
// the articles not posted yet, the cache the subjects and authors of the
// user's groups: only the user may look into them, whatever the umask (and
// a folder an earlier version made open to others is closed). The news
// folder holds what the servers publish anyway.
constexpr uint32 kPrivate = 0700;
constexpr uint32 kShared = 0777;

// Opens `base`, creates `name` and then `name/inner` in it (results ignored:
// an existing folder keeps its content) and opens both. A private folder
// gets exactly kPrivate.
void MakePair(const BPath& base, const char* name, const char* inner, uint32 outerPermissions,
              uint32 innerPermissions, BDirectory* outer, BDirectory* innermost) {
  if (base.InitCheck() != B_OK) return;
  std::string outerName = name;
  std::string innerName = outerName + "/" + inner;
  BDirectory folder(base.Path());
  folder.CreateDirectory(outerName.c_str(), nullptr, outerPermissions);
  folder.CreateDirectory(innerName.c_str(), nullptr, innerPermissions);
  BPath outerPath(base.Path(), outerName.c_str());
  BPath innerPath(base.Path(), innerName.c_str());
  outer->SetTo(outerPath.Path());
  innermost->SetTo(innerPath.Path());
  if (outerPermissions == kPrivate && outer->InitCheck() == B_OK) outer->SetPermissions(kPrivate);
  if (innerPermissions == kPrivate && innermost->InitCheck() == B_OK) innermost->SetPermissions(kPrivate);
}

}  // namespace

// A fresh account may not have a settings folder yet; it is made (private)
// so that the program's own folders can go into it. The home folder is
// never made.
NewsDirs::NewsDirs() {
  BPath settings;
  find_directory(B_USER_SETTINGS_DIRECTORY, &settings, true);
  MakePair(settings, "Parchlet", "server", kPrivate, kPrivate, &settings_, &servers_);
  BPath home;
  find_directory(B_USER_DIRECTORY, &home, false);
  MakePair(home, "News", kOutboxName, kShared, kPrivate, &news_, &outbox_);
  BPath cache;
  if (find_directory(B_USER_CACHE_DIRECTORY, &cache, false) == B_OK) cache_ = cache.Path();
  Index();
}

BDirectory NewsDirs::Index() const { return CachePart("index"); }

BDirectory NewsDirs::KnownServers() const { return CachePart("servers"); }

BDirectory NewsDirs::Drafts() const {
  BDirectory drafts;
  BPath data;
  if (find_directory(B_USER_DATA_DIRECTORY, &data, true) != B_OK) return drafts;
  BDirectory parchlet;
  // Also when an older one was made open to others: drafts are the
  // user's words.
  MakePair(data, "Parchlet", "drafts", kPrivate, kPrivate, &parchlet, &drafts);
  return drafts;
}

BDirectory NewsDirs::SettingsPart(const char* name) const {
  BDirectory part;
  if (settings_.InitCheck() != B_OK) return part;
  BDirectory settings(settings_);
  if (part.SetTo(&settings, name) == B_OK) return part;
  if (settings.CreateDirectory(name, &part, kPrivate) == B_OK) part.SetPermissions(kPrivate);
  return part;
}

BDirectory NewsDirs::CachePart(const char* name) const {
  BDirectory part;
  if (cache_.empty()) return part;
  if (part.SetTo((cache_ + "/Parchlet/" + name).c_str()) == B_OK) return part;
  // Made again, private: the index holds subjects and authors of the
  // user's articles. Only the cache folder found at start is used.
  BPath cache;
  find_directory(B_USER_CACHE_DIRECTORY, &cache, true);
  if (cache.InitCheck() != B_OK || cache_ != cache.Path()) return part;
  BDirectory parchlet;
  MakePair(cache, "Parchlet", name, kPrivate, kPrivate, &parchlet, &part);
  return part;
}
