// What the lists need of one article file, as it is read from the file:
// the cells from its attributes (decoded, with stand-ins when missing),
// its state, whether its body is stored, its message-id and the message-id
// of the article it answers. The group summary index keeps these.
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
  // As stored ("/" kept); empty when it cannot be read.
  std::string messageId;
  // The last message-id of the "References:" field, without its angle
  // brackets and with "/" kept; empty when the article answers nothing.
  std::string parentKey;

  // Reads the article file `name` of the folder: its attributes and its
  // header block (the body is not read). B_OK, or why it is no readable
  // plain file (a link, a folder, a file that can not be opened).
  static status_t Read(const BDirectory& folder, const char* name, ArticleRecord* record);

  // The text between the last "<" and the ">" after it that closes the
  // last complete pair of the field; empty when there is none.
  static std::string LastReference(std::string_view references);

  bool operator==(const ArticleRecord&) const = default;
};
