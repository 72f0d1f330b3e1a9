// Reading replies: single lines, the lines of a multi-line block, and the
// command exchange every handler sends its reader commands through.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/MessageCodes.h"
#include "app/PLException.h"
#include "kit/storage/Directory.h"
#include "nntp/NNTPLooper.h"
#include "nntp/ReplyText.h"
#include "store/SafeName.h"

namespace {
// The fourth number of a GROUP reply ("211 count low high group"); a
// number the line doesn't hold counts as 0.
int32 HighestArticle(const char* line) {
  long number = 0;
  const char* at = line;
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    number = std::strtol(at, &end, 10);
    if (end == at) return 0;
    at = end;
  }
  return number > INT32_MAX ? INT32_MAX : number < 0 ? 0 : int32(number);
}
}  // namespace

// ReadString gives up after two receives even while the connection stands
// (a line in many small pieces); the rest of the line is still coming.
bool NNTPLooper::NextLine(char* line, uint32 size) {
  while (!ReadString(line, size))
    if (!IsConnected()) return false;
  return true;
}

// One line of a multi-line reply: without its dot-stuffing (a line that
// starts with "." came with one more dot in front), always ending in "\n".
NNTPLooper::BlockLine NNTPLooper::NextBlockLine(std::string* line) {
  char* buffer = dataLine_.data();
  if (!NextLine(buffer, uint32(dataLine_.size()))) return BlockLine::kLost;
  if (std::strcmp(buffer, ".\n") == 0) return BlockLine::kEnd;
  line->assign(buffer[0] == '.' ? buffer + 1 : buffer);
  // A line longer than the buffer arrives cut, without its line end.
  if (line->empty() || line->back() != '\n') line->push_back('\n');
  return BlockLine::kData;
}

// The "group" field, usable as a command argument: a name with a line
// break in it would let a stored name send commands of its own.
std::string NNTPLooper::RequiredGroup(const char* missingText) const {
  std::string group;
  if (CurrentMessage()->FindString(field::kGroup, &group) != B_OK) throw PLMessageError(missingText);
  const std::string breaks("\r\n\0", 3);
  if (!group.empty() && group.find_first_of(breaks) == std::string::npos) return group;
  for (char& c : group)
    if (breaks.find(c) != std::string::npos) c = '?';
  throw PLMessageError("Not a usable newsgroup name: \"" + group + "\"");
}

BDirectory NNTPLooper::OpenGroupFolder(const BDirectory& news, const std::string& group) const {
  BDirectory folder;
  status_t status = IsSafeName(group) ? folder.SetTo(&news, group.c_str()) : B_BAD_VALUE;
  if (status != B_OK)
    throw PLDirectoryError("Can not find directory for newsgroup: " + std::to_string(status));
  return folder;
}

// GROUP, and the highest article number of its reply. A refusal is shown
// with the server's own words.
int32 NNTPLooper::SelectOnServer(const std::string& group) {
  PostStatus("Selecting group " + group);
  char line[kLineBufferSize];
  if (!SendCommand("GROUP " + group + "\r\n", true, line, sizeof line))
    throw PLConnectionError(NoConnectionText("Server didnt respond"));
  if (ReplyCode(line, 0) >= reply::kFirstErrorCode) throw PLConnectionError(reply::WithoutLineEnd(line));
  return HighestArticle(line);
}
