// SPDX-License-Identifier: GPL-3.0-or-later
// The drafts folder: what open compose windows hold, written a few seconds
// after the last keystroke so that a kill or a crash loses at most those
// seconds. One file per window, a header of fields and then the body byte
// for byte; each is written whole or not at all and only its owner may
// read it (0600, in a 0700 folder). A draft's name carries the id of the
// process that writes it, so that the next start can tell the drafts
// left behind from those of a program still running.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "kit/messaging/SupportDefs.h"

// Everything a compose window needs to open again as it was.
struct DraftRecord {
  std::string newsgroups;
  std::string subject;
  std::string body;
  std::string identity;  // the identity's label; "" for the default one
  // For a follow-up: the answered article's References line (with its
  // line end) and its message-id.
  std::string references;
  std::string answeredId;
  std::string fromGroup;  // the folder of the answered article
  std::vector<std::string> extraHeaders;
  std::string replaces;  // the outbox file the article takes the place of
  std::string title;     // the window's title
  bool withSignature = true;
  time_t saved = 0;      // when it was written
};

namespace draft_folder {

// The first line of every draft: a file without it is none.
inline constexpr const char* kMagic = "Parchlet-Draft: 1";

// A name no other draft of any process has.
std::string NewName();
// Writes the draft in one step; B_OK or why not (the old one stays then).
status_t Write(const std::string& name, const DraftRecord& record);
std::optional<DraftRecord> Read(const std::string& name);
// B_OK also when there was none.
status_t Remove(const std::string& name);
// Drafts whose process no longer runs, the oldest first.
std::vector<std::string> LeftBehind();

// The file's text, and the record again from it (nothing when it is no
// draft).
std::string Format(const DraftRecord& record);
std::optional<DraftRecord> Parse(const std::string& text);

}  // namespace draft_folder
