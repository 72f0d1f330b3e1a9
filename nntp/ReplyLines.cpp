// Reading replies: single lines, the lines of a multi-line block, and the
// command exchange every handler sends its reader commands through.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/MessageCodes.h"
#include "core/PLException.h"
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
// (a line in many small pieces); the rest of the line is still coming, but
// not for longer than a line may take.
bool NNTPLooper::NextLine(char* line, uint32 size) {
  lineDue_ = Now() + limits_.lineTime;
  bool read;
  while (!(read = ReadString(line, size)) && IsConnected()) {
  }
  lineDue_ = 0;
  return read;
}

namespace {
constexpr size_t kLineStart = 32;
}  // namespace

// One line of a multi-line reply: without its dot-stuffing (a line that
// starts with "." came with one more dot in front), always ending in "\n".
// A reply that passes its budget ends the connection: it can't be skipped
// without reading all of it, and it may never end.
NNTPLooper::BlockLine NNTPLooper::NextBlockLine(std::string* line, BlockBudget* budget) {
  lineDue_ = Now() + limits_.lineTime;
  ReplyReader::Result result;
  while ((result = reader_.NextBlockLine(line)) == ReplyReader::Result::kNeedMore && ReceiveData(kReceiveChunk) > 0) {
  }
  lineDue_ = 0;
  if (result == ReplyReader::Result::kEndOfBlock) return BlockLine::kEnd;
  // The start of a line too long to read stays in `line`: it may say
  // whose line it was.
  if (result == ReplyReader::Result::kTooLong) line->assign(reader_.Unread(kLineStart));
  if (result == ReplyReader::Result::kTooLong)
    Fail("server " + server_ + " sent a line longer than " + ReplyLimits::SizeText(limits_.line), true);
  if (result != ReplyReader::Result::kLine) return BlockLine::kLost;
  line->push_back('\n');
  if (line->size() > budget->left) {
    Fail(budget->what + " from server " + server_ + " passed the limit of " + ReplyLimits::SizeText(budget->limit),
         true);
    return BlockLine::kLost;
  }
  budget->left -= line->size();
  return BlockLine::kData;
}

NNTPLooper::BlockBudget NNTPLooper::HeadBudget(int32 number) const {
  return {limits_.head, limits_.head, "the header of article " + std::to_string(number)};
}
NNTPLooper::BlockBudget NNTPLooper::BodyBudget(int32 number) const {
  return {limits_.body, limits_.body, "the body of article " + std::to_string(number)};
}
NNTPLooper::BlockBudget NNTPLooper::ListBudget() const { return {limits_.list, limits_.list, "the group list"}; }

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
// with the server's own words. With `askOverview`, what the server says
// about overview lines is asked in the same write, when not known yet.
int32 NNTPLooper::SelectOnServer(const std::string& group, bool askOverview,
                                 const std::optional<OverviewPipeline::Range>& early) {
  PostStatus("Selecting group " + group);
  char line[kLineBufferSize];
  const std::string command = "GROUP " + group + "\r\n";
  bigtime_t sent = Now();
  bool answered;
  const bool asked = askOverview && AskAboutOverview();
  // A kept connection's first command may find it dead and go again over
  // a new one: that is SendCommand's, without anything beside it.
  const bool withOverview = early && (asked || CurrentLink() != Link::kReused);
  if (asked || withOverview) {
    Send(withOverview ? command + OverviewCommand(*early) : command, true);
    if (asked) ReadOverviewAnswers();
    answered = NextLine(line, sizeof line);
    roundTrip_ = Now() - sent;
    if (withOverview) ReadEarlyOverviewStatus(answered && ReplyCode(line, 0) < reply::kFirstErrorCode);
    Login login;
    if (answered && ReplyCode(line, 0) == reply::kLoginRequired && ReadStoredLogin(&login, false)) {
      LogIn(login);
      // What a server offers may change with the login: asked again.
      if (asked) overview_ = OverviewSupport::kUnknown;
      Send(command, true);
      answered = NextLine(line, sizeof line);
    }
  } else {
    answered = SendCommand(command, true, line, sizeof line);
    roundTrip_ = Now() - sent;
  }
  if (!answered)
    throw PLConnectionError(NoReplyText("Server didn't respond"));
  // A 480 still here had no stored login to answer it.
  if (ReplyCode(line, 0) == reply::kLoginRequired)
    throw PLConnectionError("Server " + server_ + " asks for a login to read " + group + " (\"" +
                            reply::WithoutLineEnd(line) +
                            "\"), and none is stored; add one under Preferences or with parchlet-sync login");
  if (ReplyCode(line, 0) == reply::kNoSuchGroup)
    throw PLConnectionError("Server " + server_ + " has no group " + group + ": " + reply::WithoutLineEnd(line));
  if (ReplyCode(line, 0) >= reply::kFirstErrorCode) throw PLConnectionError(reply::Refused("group " + group, line));
  selectedGroup_ = group;
  return HighestArticle(line);
}
