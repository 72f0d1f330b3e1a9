// SPDX-License-Identifier: GPL-3.0-or-later
// What the outbox holds, without a window: the outbox window and
// parchlet-sync list it and remove a pending article through these.
#pragma once

#include <string>
#include <vector>

#include "store/NewsFile.h"

struct OutboxEntry {
  std::string name;  // the file's name in the outbox
  ArticleState state;
  std::string server, group, subject;
  // What the server said when it last refused the article; "" for none.
  std::string refusal;
};

namespace outbox_list {

// The pending and sent articles, pending first, by name (which starts with
// the date) within. Raises PLDirectoryError without an outbox.
std::vector<OutboxEntry> Read();

// Removes a pending article. PLFileError when there is none of that name,
// PLException when it was sent already (a sent article stays as the
// record of what went).
void RemovePending(const std::string& name);

}  // namespace outbox_list
