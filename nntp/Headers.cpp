// GROUP and HEAD: the headers of a group's new articles, one article file
// each. HEAD commands are pipelined (a window of them in flight), and the
// replies are handled one by one in the order they come, as lock-step
// would handle them.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/MessageCodes.h"
#include "app/PLException.h"
#include "kit/interface/Alert.h"
#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "nntp/HeadPipeline.h"
#include "nntp/NNTPLooper.h"
#include "nntp/ReplyText.h"
#include "store/ArticleHeader.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "store/SafeName.h"

namespace {
// A group seen for the first time gets its newest articles only.
constexpr int64 kFirstFetch = 25;

int32 ReadLastArticle(const BDirectory& folder) {
  int32 number = GroupFolder::kNoArticle;
  char raw[sizeof(int32)];
  if (folder.ReadAttr(GroupFolder::kAttrLastArticle, B_INT32_TYPE, 0, raw, sizeof raw) != sizeof raw)
    return GroupFolder::kNoArticle;
  std::memcpy(&number, raw, sizeof number);
  return number;
}

void WriteLastArticle(BDirectory* folder, int32 number) {
  folder->WriteAttr(GroupFolder::kAttrLastArticle, B_INT32_TYPE, 0, &number, sizeof number);
}

// No number below 1 is asked for, whatever the server's reply held.
int64 FirstToFetch(int32 stored, int32 highest) {
  int64 first = stored < 0 ? int64(highest) - (kFirstFetch - 1) : int64(stored) + 1;
  return std::max<int64>(first, 1);
}

int32 LinesValue(const std::string& value) {
  long lines = std::strtol(value.c_str(), nullptr, 10);
  return lines > INT32_MAX ? INT32_MAX : lines < INT32_MIN ? INT32_MIN : int32(lines);
}

void ReportFileError(const std::string& name) {
  std::string text = "GetHeaders(): FileError '" + name + "'";
  logfile.WriteString(text.c_str(), true);
  BAlert("Error", text.c_str(), "Ouch", nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT).Go();
  debug.SendToConsole(text.c_str(), 3);
}

// The attributes that come from header fields, set in the order of the
// fields, so that a field given twice ends with its later value.
void SetHeaderAttributes(NewsFile* file, const ArticleHeader& header) {
  for (const ArticleHeader::Field& field : header.Fields()) {
    if (ArticleHeader::SameName(field.name, "Subject")) file->SetSubject(field.value.c_str());
    else if (ArticleHeader::SameName(field.name, "From")) file->SetAuthor(field.value.c_str());
    else if (ArticleHeader::SameName(field.name, "Date")) file->SetDate(field.value.c_str());
    else if (ArticleHeader::SameName(field.name, "Lines")) {
      int32 lines = LinesValue(field.value);
      file->SetLines(&lines);
    }
  }
}
}  // namespace

void NNTPLooper::SelectGroup() {
  debug.SendToConsole("SelectGroup()", 2);
  try {
    SelectOnServer(RequiredGroup("Internal: No groupname found in message SELECT_GROUP"));
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void NNTPLooper::GetHeaders() {
  try {
    BDirectory news = alldirs->News();
    if (news.InitCheck() != B_OK)
      throw PLDirectoryError("News directory not found: " + std::to_string(news.InitCheck()));
    std::string group = RequiredGroup("Internal: No groupname found in message GET_HEADERS");
    BDirectory folder = OpenGroupFolder(news, group);
    int32 stored = ReadLastArticle(folder);
    int32 highest = SelectOnServer(group);
    FetchHeaders(group, &folder, FirstToFetch(stored, highest), highest);
    // Never backwards: a server that renumbered lower must not make the
    // stored articles come again.
    WriteLastArticle(&folder, std::max(stored, highest));
    PostStatus("Idle");
    PostToOwner(BMessage(READ_HEADERS));
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void NNTPLooper::FetchHeaders(const std::string& group, BDirectory* folder, int64 first, int64 last) {
  HeadPipeline pipeline(first, last, headWindow_);
  Login login;
  int loginKnown = 0;
  while (IsConnected() && !pipeline.Done()) {
    SendHeads(pipeline.TakeToSend());
    if (pipeline.NeedsLogin()) {
      LogIn(login);
      pipeline.Resume();
      continue;
    }
    int32 number = pipeline.Oldest();
    PostStatus("Receiving header " + std::to_string(number) + " of group " + group);
    bool mayRetry = MayRetryAfterLogin(pipeline, number, &login, &loginKnown);
    HeadReply result = ReadHeadReply(number, group, folder, mayRetry);
    if (result == HeadReply::kLost) return;
    if (result == HeadReply::kNeedsLogin) pipeline.Retry();
    else pipeline.Completed();
  }
}

// All in one write: the commands leave together and the server answers
// them one after the other.
void NNTPLooper::SendHeads(const std::vector<int32>& numbers) {
  if (numbers.empty()) return;
  std::string commands;
  for (int32 number : numbers) commands += "HEAD " + std::to_string(number) + "\r\n";
  Send(commands, true);
}

// A 480 is worth a login when a login is stored and this number has not
// been sent again after one already. The server file is read once.
bool NNTPLooper::MayRetryAfterLogin(const HeadPipeline& pipeline, int32 number, Login* login, int* known) {
  if (!pipeline.MayRetry(number)) return false;
  if (*known == 0) *known = ReadStoredLogin(login, false) ? 1 : -1;
  return *known > 0;
}

NNTPLooper::HeadReply NNTPLooper::ReadHeadReply(int32 number, const std::string& group, BDirectory* folder,
                                                bool mayRetry) {
  char status[kLineBufferSize];
  if (!NextLine(status, sizeof status)) return HeadReply::kLost;
  int32 code = ReplyCode(status, 0);
  if (code == reply::kLoginRequired && mayRetry) return HeadReply::kNeedsLogin;
  if (code >= reply::kFirstErrorCode) {
    debug.SendToConsole(("GetHeaders(): error" + std::to_string(code)).c_str(), 3);
    debug.SendToConsole(status, 3);
    return HeadReply::kHandled;
  }
  // Kept in memory until the end marker, so that a reply cut off by a
  // lost connection leaves no half-written article behind.
  std::string content, line;
  for (;;) {
    BlockLine kind = NextBlockLine(&line);
    if (kind == BlockLine::kLost) return HeadReply::kLost;
    if (kind == BlockLine::kEnd) break;
    content += line;
  }
  StoreArticle(number, group, folder, status, content);
  return HeadReply::kHandled;
}

// An article already stored under that message-id (the same article met
// again) keeps its file as it is: its body, state and location stay.
void NNTPLooper::StoreArticle(int32 number, const std::string& group, BDirectory* folder,
                              const std::string& statusLine, const std::string& content) {
  std::optional<std::string> id = reply::MessageId(statusLine);
  std::string name = id ? reply::FileNameFor(*id) : "";
  if (!id || !IsSafeName(name)) return ReportFileError(name);
  NewsFile file(folder, name.c_str(), B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS);
  if (file.InitCheck() == B_FILE_EXISTS) return;
  if (file.InitCheck() != B_OK) return ReportFileError(name);

  file.SetNewsType();
  file.SetGroup(group.c_str());
  file.SetStatus(NewsFile::kStateUnread);
  file.SetMsgNumber(&number);
  file.SetMsgID(id->c_str());
  file.SetLocation(NewsFile::kLocationRemote);
  if (file.Write(content.data(), content.size()) != ssize_t(content.size())) {
    // Made by this very call and cut short: not an article to keep.
    file.Unset();
    BEntry(folder, name.c_str()).Remove();
    return ReportFileError(name);
  }
  SetHeaderAttributes(&file, ArticleHeader::Parse(content));
}
