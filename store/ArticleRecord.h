// SPDX-License-Identifier: GPL-3.0-or-later
// What the lists need of one article file, as it is read from the file:
// the cells from its attributes (decoded, with stand-ins when missing),
// its state, whether its body is stored, its message-id and those of the
// articles it answers. The group summary index keeps these.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kit/messaging/SupportDefs.h"

class BDirectory;

struct ArticleRecord {
  enum class State : uint8 { kUnreadable, kUnread, kRead, kOther };

  static constexpr const char* kAttributeNotFound = "Attribute not found";

  std::string fileName;
  std::string subject = kAttributeNotFound;
  std::string author = kAttributeNotFound;
  std::string date = kAttributeNotFound;  // as the header wrote it
  // The Date header's time when it can be read.
  std::optional<int64> time;
  // What the article sorts by: its date, or when it was fetched.
  int64 sortTime = 0;
  int32 lines = -1;  // negative until known
  State state = State::kUnreadable;
  bool hasBody = false;
  // What the score rules gave it ("PARCH:score"); 0 when never scored.
  int32 score = 0;
  // Its number on the server it came from; 0 when not known.
  int32 number = 0;
  // As stored ("/" kept); empty when it cannot be read.
  std::string messageId;
  // The message-ids of the "References:" field in its order, each without
  // its angle brackets and with "/" kept, one blank between two; empty
  // when the article answers nothing. The last names its parent, the
  // others its parent's ancestors, for when the parent is not stored.
  std::string references;

  // The last of the references: the article this one answers ("" for none).
  std::string_view ParentKey() const;

  // Reads the article file `name` of the folder: its attributes and its
  // header block (the body is not read). B_OK, or why it is no readable
  // plain file (a link, a folder, a file that can not be opened).
  static status_t Read(const BDirectory& folder, const char* name, ArticleRecord* record);

  // The message-ids of a References field as `references` holds them:
  // the text of each "<" ... ">" pair in order. A pair holding a blank or
  // nothing is no message-id and left out; a "<" before the ">" starts
  // the pair anew.
  static std::string ReferenceIds(std::string_view field);

  bool operator==(const ArticleRecord&) const = default;
};
