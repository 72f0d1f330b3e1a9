// ARTICLE: the whole article in place of the header block that header
// retrieval stored, for every article of a GET_BODY. The commands are
// pipelined (a window of them in flight) and the replies handled in the
// order they come. Each article is written to a staged copy that replaces
// the stored file only when complete, with the stored file's attributes,
// so that the file is always the old one or the whole new one.
#include <cstring>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "kit/interface/Alert.h"
#include "kit/storage/Directory.h"
#include "nntp/BodyPipeline.h"
#include "nntp/NNTPLooper.h"
#include "nntp/ReplyText.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "store/SafeName.h"
#include "store/StagedArticle.h"

struct NNTPLooper::BodyRequest {
  int32 number = 0;
  std::string file;
  // The stored message-id; "" asks by number.
  std::string id;
  // False when the body is here already or the file can't be used.
  bool wanted = false;
};

namespace {
// A long body shows its progress every so many lines.
constexpr int32 kLinesPerStatus = 1000;

void ReportFileError(const std::string& name, status_t status) {
  std::string text = "GetBody(): FileError '" + name + "' Errorcode " + std::to_string(status);
  logfile.WriteString(text.c_str(), true);
  BAlert("Error", text.c_str(), "Ouch", nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT).Go();
  debug.SendToConsole(text.c_str(), 3);
}

// A stored id is asked for only when it can't change the command.
bool UsableId(const std::string& id) {
  return !id.empty() && id.find_first_of(std::string("\r\n\0 <>", 6)) == std::string::npos;
}

// By message-id where one is stored, so that a server that renumbered
// still gives the right article; by number otherwise.
std::string ArticleCommand(const std::string& id, int32 number) {
  if (UsableId(id)) return "ARTICLE <" + id + ">\r\n";
  return "ARTICLE " + std::to_string(number) + "\r\n";
}

// A reply that names no message-id, or a request by number, is taken at
// its word: the server was asked for that one.
bool NamesArticle(const char* statusLine, const std::string& askedId) {
  std::optional<std::string> id = reply::MessageId(statusLine);
  return !id || askedId.empty() || *id == askedId;
}

PLFileError NotStored(int32 number, status_t status) {
  return PLFileError("The body of article " + std::to_string(number) + " could not be stored: " +
                     std::strerror(-status) + " (" + std::to_string(status) + ")");
}

// `why` is the engine's reason when it ended the connection itself.
PLConnectionError LostMidBody(int32 number, const std::string& why) {
  if (!why.empty())
    return PLConnectionError("The body of article " + std::to_string(number) + " was not stored: " + why +
                             "; fetch it again to read it");
  return PLConnectionError("The connection was lost while the body of article " + std::to_string(number) +
                           " came in; fetch it again to read it");
}

PLError AnotherArticle(const std::string& id, int32 number, const char* statusLine) {
  return PLError("The server answered with article <" + reply::MessageId(statusLine).value_or("") +
                 "> when asked for <" + id + "> (number " + std::to_string(number) +
                 "); its body was not stored");
}

// Said in the server's own words, so that an empty view is explained.
PLConnectionError Refused(int32 number, const char* statusLine) {
  return PLConnectionError("The server refused the body of article " + std::to_string(number) + ": " +
                           reply::WithoutLineEnd(statusLine));
}
}  // namespace

void NNTPLooper::GetBody() {
  debug.SendToConsole("GetBody()", 2);
  try {
    BDirectory news = alldirs->News();
    if (news.InitCheck() != B_OK)
      throw PLDirectoryError("News directory not found: " + std::to_string(news.InitCheck()));
    std::string group = RequiredGroup("Internal: No groupname found in message GET_BODY");
    BDirectory folder = OpenGroupFolder(news, group);
    std::vector<BodyRequest> requests = ReadBodyRequests(&folder);

    // A body that could not be had is told of; the end of each is
    // reported all the same.
    try {
      FetchBodies(group, &folder, &requests);
    } catch (const PLException& error) {
      error.Alert(B_WARNING_ALERT);
    }
    PostStatus("Idle");
    for (const BodyRequest& request : requests) {
      BMessage done(BODY_RETRIEVED);
      done.AddString(field::kFilename, request.file);
      PostToOwner(done);
    }
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

// The articles of the message, as pairs of a number and a file name. A body
// is stored once: asking again for a stored one changes nothing. A file
// that can't be opened is told of and left out.
std::vector<NNTPLooper::BodyRequest> NNTPLooper::ReadBodyRequests(BDirectory* folder) {
  const BMessage& message = *CurrentMessage();
  std::vector<BodyRequest> requests;
  int32 number = 0;
  std::string file;
  for (int32 i = 0; message.FindInt32(field::kMsgNumber, i, &number) == B_OK; ++i) {
    if (message.FindString(field::kFilename, i, &file) != B_OK) break;
    requests.push_back({number, file, "", false});
  }
  if (message.FindInt32(field::kMsgNumber, &number) != B_OK)
    throw PLMessageError("Internal: No msgnumber found in message GET_BODY");
  if (requests.empty()) throw PLException("Internal: GetBody() no messageid found");
  for (BodyRequest& request : requests) {
    NewsFile stored;
    status_t status = IsSafeName(request.file) ? stored.SetTo(folder, request.file.c_str(), B_READ_ONLY) : B_BAD_VALUE;
    if (status != B_OK) {
      ReportFileError(request.file, status);
      continue;
    }
    request.wanted = !stored.HasBody();
    request.id = stored.MsgID();
  }
  return requests;
}

// Without a connection nothing is sent and nothing read. A refusal or an
// article that can't be stored is told of and the next one goes on; a
// lost connection ends them all with one alert.
void NNTPLooper::FetchBodies(const std::string& group, BDirectory* folder, std::vector<BodyRequest>* requests) {
  std::vector<size_t> wanted;
  for (size_t i = 0; i < requests->size(); ++i)
    if ((*requests)[i].wanted) wanted.push_back(i);
  if (wanted.empty()) return;
  SelectIfNeeded(group, requests);
  for (auto it = wanted.begin(); it != wanted.end();) it = (*requests)[*it].wanted ? it + 1 : wanted.erase(it);
  if (wanted.empty()) return;
  const bool one = wanted.size() == 1;
  BodyPipeline pipeline(wanted, bodyWindow_);
  Login login;
  int loginKnown = 0;
  size_t done = 0;
  while (!pipeline.Done()) {
    // Stopped: the replies on their way go with the connection.
    if (stop_) return Disconnect();
    SendArticleCommands(pipeline.TakeToSend(), *requests);
    if (pipeline.NeedsLogin()) {
      LogIn(login);
      pipeline.Resume();
      continue;
    }
    const BodyRequest& request = (*requests)[pipeline.Oldest()];
    std::string progress;
    if (one) {
      progress = "Retrieving body " + std::to_string(request.number) + " lines: ";
      PostStatus(progress + "0");
    } else {
      PostStatus("Retrieving bodies of " + group + ": " + std::to_string(done + 1) + " of " +
                 std::to_string(wanted.size()));
    }
    if (!IsConnected()) return;
    bool mayRetry = pipeline.MayRetry(pipeline.Oldest());
    if (mayRetry && loginKnown == 0) loginKnown = ReadStoredLogin(&login, false) ? 1 : -1;
    switch (ReadArticleReply(folder, request, mayRetry && loginKnown > 0, progress)) {
      case BodyReply::kDealtWith:
        pipeline.Completed();
        ++done;
        break;
      case BodyReply::kNeedsLogin: pipeline.Retry(); break;
      case BodyReply::kDead:
        if (!Reopen()) return;
        pipeline.SendAgain();
        break;
    }
  }
}

// A message-id needs no group: only an article asked for by number does.
// A group the server refuses is told of in its words, and only the
// articles asked for by id are still fetched.
void NNTPLooper::SelectIfNeeded(const std::string& group, std::vector<BodyRequest>* requests) {
  if (!IsConnected()) return;
  bool byNumber = false;
  for (const BodyRequest& request : *requests) byNumber = byNumber || (request.wanted && !UsableId(request.id));
  if (!byNumber || selectedGroup_ == group) return;
  try {
    SelectOnServer(group);
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
    for (BodyRequest& request : *requests) request.wanted = request.wanted && UsableId(request.id);
  }
}

// All in one write: the commands leave together and the server answers
// them one after the other.
void NNTPLooper::SendArticleCommands(const std::vector<size_t>& indexes, const std::vector<BodyRequest>& requests) {
  if (indexes.empty()) return;
  std::string commands;
  for (size_t index : indexes) commands += ArticleCommand(requests[index].id, requests[index].number);
  Send(commands, true);
}

NNTPLooper::BodyReply NNTPLooper::ReadArticleReply(BDirectory* folder, const BodyRequest& request, bool mayRetry,
                                                   const std::string& progress) {
  char status[kLineBufferSize];
  const bool reused = CurrentLink() == Link::kReused;
  bool replied = NextLine(status, sizeof status);
  if (reused && KeptWasDead(replied, status)) return BodyReply::kDead;
  if (!replied) throw LostMidBody(request.number, failure_);
  if (CurrentLink() == Link::kReused) SetLink(Link::kOpen);
  int32 code = ReplyCode(status, 0);
  if (code == reply::kLoginRequired && mayRetry) return BodyReply::kNeedsLogin;
  if (code >= reply::kFirstErrorCode) {
    debug.SendToConsole(("GetBody(): error" + std::to_string(code)).c_str(), 3);
    debug.SendToConsole(status, 3);
    Refused(request.number, status).Alert(B_WARNING_ALERT);
    return BodyReply::kDealtWith;
  }
  // Asked for by its message-id, the article must come under it: a server
  // that sends another one is not believed.
  if (!NamesArticle(status, UsableId(request.id) ? request.id : "")) {
    if (DropBlock(request.number) == BlockLine::kLost) throw LostMidBody(request.number, failure_);
    AnotherArticle(request.id, request.number, status).Alert(B_WARNING_ALERT);
    return BodyReply::kDealtWith;
  }
  StoreWholeArticle(folder, request, progress);
  return BodyReply::kDealtWith;
}

// The header block is held to the header limit and the body to the body
// limit. A body counts as stored only once all of it is in place; what
// can't be stored is still read, so that the next reply is read from its
// start.
void NNTPLooper::StoreWholeArticle(BDirectory* folder, const BodyRequest& request, const std::string& progress) {
  StagedArticle article(*folder, request.file);
  BlockBudget head = HeadBudget(request.number);
  BlockBudget body = BodyBudget(request.number);
  bool inBody = false;
  int32 lines = 0;
  std::string line;
  BlockLine read;
  while ((read = NextBlockLine(&line, inBody ? &body : &head)) == BlockLine::kData) {
    article.Append(line);
    if (!inBody) {
      inBody = line == "\n";
    } else if (++lines % kLinesPerStatus == 0 && !progress.empty()) {
      PostStatus(progress + std::to_string(lines));
    }
  }
  if (read == BlockLine::kLost) {
    article.Discard();
    throw LostMidBody(request.number, failure_);
  }
  // An article without a body still gets the empty line that ends its header.
  if (!inBody) article.Append("\n");
  status_t stored = article.Commit(lines);
  if (!progress.empty()) PostStatus(progress + std::to_string(lines));
  if (stored != B_OK) NotStored(request.number, stored).Alert(B_WARNING_ALERT);
}

// The rest of a reply that is not stored, so that the next reply is read
// from its start.
NNTPLooper::BlockLine NNTPLooper::DropBlock(int32 number) {
  std::string line;
  BlockLine read;
  BlockBudget budget = BodyBudget(number);
  while ((read = NextBlockLine(&line, &budget)) == BlockLine::kData) {
  }
  return read;
}
