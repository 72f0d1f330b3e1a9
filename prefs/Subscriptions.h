// SPDX-License-Identifier: GPL-3.0-or-later
// Subscribing and unsubscribing without a window. A subscription is a group
// folder in the news folder; the caller tells the other windows
// (READ_SUBSCRIBED) after a change.
#pragma once

#include <string>
#include <vector>

#include "store/GroupFolder.h"

namespace prefs {

// Creates the group folder with "PARCH:Server" = server and
// "PARCH:LastArticle" = -1. A group that is subscribed already (from any
// server), or a name that is not one plain entry ("", ".", "..", a "/"),
// is refused with "Could not create directory for newsgroup".
// `backlog` is how far back its first fetch goes (GroupFolder::Backlog).
void Subscribe(const std::string& server, const std::string& group, int32 backlog = GroupFolder::kDefaultBacklog);

// The names of the subscribed groups, in the news folder's order. A
// missing news folder gives an empty list.
std::vector<std::string> ReadSubscriptions();

// How many articles are stored in the subscribed group's folder; what
// unsubscribing would remove with it. 0 for a name that is no group.
size_t StoredArticleCount(const std::string& group);

// Removes the group folder together with the article files fetched into
// it. Only a subscribed group is removed; the outbox or any other folder
// is refused. An empty name means "nothing selected" and does nothing.
void Unsubscribe(const std::string& group);

}  // namespace prefs
