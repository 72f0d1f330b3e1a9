// SPDX-License-Identifier: GPL-3.0-or-later
// Where an article to a Newsgroups text goes, checked against the stored
// group lists before it is saved: each group is subscribed (its folder
// names the server), listed by a server's stored list (the first server
// by name that lists it), or unknown; and the list's flag says whether it
// takes articles ("n", "x": not from here) or is moderated ("m"). A group
// is refused as unknown only where a list could have named it: when no
// server takes the article, or the one that does has a stored list.
#pragma once

#include <string>
#include <vector>

struct GroupStanding {
  enum Kind { kSubscribed, kListed, kUnknown };
  std::string group;
  Kind kind = kUnknown;
  std::string server;  // the folder's server, or the first listing it
  std::string flag;    // of that server's list; "y" when it has none
};

struct PostingPlan {
  // The server of the first subscribed group, else of the folder the
  // answered article is in, else of the first listed group; "" when none.
  std::string server;
  // That server's group list is stored.
  bool serverListed = false;
  std::vector<GroupStanding> groups;

  // The sentence that refuses the article (no group, an unknown one, one
  // that takes no articles), "" when it may go.
  std::string Refusal() const;
  // What the writer should know before it goes: the moderated groups; "".
  std::string Note() const;
  // The groups no stored list could say anything of (the server's list is
  // not stored), in a sentence; "".
  std::string Unchecked() const;
};

// `fromGroup` is the folder of the answered article, "" for none. Raises
// PLDirectoryError when the news folder is not there, and PLAttributeError
// "Can not read server attribute for newsgroup" for a group folder
// without its server.
PostingPlan PlanPosting(const std::string& newsgroups, const std::string& fromGroup = "");
