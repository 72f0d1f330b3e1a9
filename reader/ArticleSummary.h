// What the header list shows of one article file, and what threading needs
// of it: the cells from the file's attributes, its state, its message-id
// and the message-id of the article it answers.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "kit/messaging/SupportDefs.h"

class BDirectory;
class BEntry;

struct ArticleSummary {
  enum class State { kUnreadable, kUnread, kRead, kOther };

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
  // As stored ("/" kept); empty when it cannot be read.
  std::string messageId;
  // The last message-id of the "References:" field, without its angle
  // brackets and with "/" kept; empty when the article answers nothing.
  std::string parentKey;

  // The list's cells: the date in local time ("now" decides how short),
  // or the header's text when it can not be read; the line count, or ""
  // while it is not known.
  std::string DateCell(time_t now) const;
  std::string LinesCell() const;

  // Reads the article file `name` of the folder: its attributes and its
  // header block (the body is not read). Raises PLFileError with "Can't
  // convert BEntry to article file" for anything but a readable plain file.
  static ArticleSummary Read(BDirectory& folder, const char* name);
  // The same for an entry of a folder's listing.
  static ArticleSummary Read(const BEntry& entry);

  // The text between the last "<" and the ">" after it that closes the
  // last complete pair of the field; empty when there is none.
  static std::string LastReference(std::string_view references);
};
