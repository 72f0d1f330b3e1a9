// SPDX-License-Identifier: GPL-3.0-or-later
// The four folders the program keeps everything in: the settings folder
// ("Parchlet" in the user's settings folder), the server folder inside it,
// the news folder ("News" in the home folder) and the outbox inside that;
// and, in the user's cache folder, the index folder ("Parchlet/index") of
// the group summaries and the folder of what servers offered
// ("Parchlet/servers"), which may be deleted at any time.
// Built once at start-up and only read afterwards, from every thread.
#pragma once

#include <string>

#include "kit/storage/Directory.h"

class NewsDirs {
 public:
  // The outbox's name in the news folder: no group may take it.
  static constexpr const char* kOutboxName = "out";

  // Creates whichever folder is missing; existing ones are left as they
  // are. A folder that can be neither found nor made leaves its member
  // unusable (InitCheck() != B_OK). Reports nothing.
  NewsDirs();

  // Each returns a copy, opened afresh, that the caller works on alone;
  // the shared object is never changed.
  BDirectory Settings() const { return settings_; }
  BDirectory Servers() const { return servers_; }
  BDirectory News() const { return news_; }
  BDirectory Outbox() const { return outbox_; }
  // The cache may be deleted at any time, also while the program runs:
  // its folders are opened (and made when missing) at each call.
  BDirectory Index() const;
  BDirectory KnownServers() const;

  // What the user wrote and has not sent: the drafts of compose windows,
  // "Parchlet/drafts" in the user's data folder ($XDG_DATA_HOME, else
  // ~/.local/share; not the news folder, where every folder is a group).
  // Made when missing, at each call; only the user may look into it.
  BDirectory Drafts() const;
  // Folders inside the settings folder, made (private) when missing: the
  // identities besides the default one, and the posting flags of each
  // server's group list (store/GroupFlags.h).
  BDirectory Identities() const { return SettingsPart("identities"); }
  BDirectory GroupFlags() const { return SettingsPart("groupflags"); }

 private:
  BDirectory CachePart(const char* name) const;
  BDirectory SettingsPart(const char* name) const;

  BDirectory settings_;
  BDirectory servers_;
  BDirectory news_;
  BDirectory outbox_;
  std::string cache_;  // the user's cache folder; "" when there is none
};

// The program's one NewsDirs; null until main() creates it.
extern NewsDirs* alldirs;
