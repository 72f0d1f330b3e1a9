// SPDX-License-Identifier: GPL-3.0-or-later
// The subscribed groups as the groups pane lists them: every group folder
// of the news folder with the server it was subscribed from, sorted by
// server and then by group.
#pragma once

#include <string>
#include <vector>

class BDirectory;

struct SubscribedGroup {
  std::string server;  // "PARCH:Server" of the folder
  std::string group;   // the folder's name
};

// Byte-wise, as strcmp: the servers first, then the group names. Null
// counts as the empty record. Negative, 0 or positive.
int CompareByServer_Group(const SubscribedGroup* a, const SubscribedGroup* b);

// Reads the news folder. Entries that are not folders, and folders without
// a server (the outbox), are passed over. Raises PLNodeError with "Could
// not get BNode for group" for a folder that cannot be opened.
std::vector<SubscribedGroup> ReadSubscribedGroups(const BDirectory& news);
