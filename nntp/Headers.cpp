// GROUP and HEAD: the headers of a group's new articles, one article file
// each. HEAD commands are pipelined (a window of them in flight), and the
// replies are handled one by one in the order they come, as lock-step
// would handle them. A fetch that can not go on stops with one alert and
// keeps what arrived; the group's last article number moves only over the
// numbers dealt with, so the next fetch goes on from there.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "kit/interface/Alert.h"
#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "nntp/HeadPipeline.h"
#include "nntp/NNTPLooper.h"
#include "nntp/OverviewPipeline.h"
#include "nntp/ReplyText.h"
#include "store/ArticleHeader.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"
#include "store/NewArticle.h"
#include "store/SafeName.h"
#include "store/StagedFile.h"
#include "kit/support/Clock.h"

namespace {
// "No such article" in both its forms (by number, by message-id).
constexpr int32 kNoSuchNumber = 423;
constexpr int32 kNoSuchId = 430;

// A group seen for the first time gets its newest `backlog` articles only
// (all of them for kWholeBacklog). No number below 1 is asked for, whatever
// the server's reply held.
int64 FirstToFetch(int32 stored, int32 highest, int32 backlog) {
  int64 first = stored >= 0                             ? int64(stored) + 1
                : backlog == GroupFolder::kWholeBacklog ? 1
                                                        : int64(highest) - (backlog - 1);
  return std::max<int64>(first, 1);
}

void ReportFileError(const std::string& name) {
  std::string text = "GetHeaders(): FileError '" + name + "'";
  logfile.WriteString(text.c_str(), true);
  BAlert("Error", text.c_str(), "Ouch", nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT).Go();
  debug.SendToConsole(text.c_str(), 3);
}

// Statuses are negative errno values.
std::string StatusText(status_t status) { return std::strerror(-status); }

}  // namespace

// The file name for the message-id in `text` (a status line or a field);
// nothing, and an alert, when it gives no usable name.
std::optional<std::string> NNTPLooper::ArticleFileName(const std::string& text, std::string* id) {
  std::optional<std::string> found = reply::MessageId(text);
  std::string name = found ? reply::FileNameFor(*found) : "";
  if (!found || !IsSafeName(name) || StagedFile::IsStagedName(name)) {
    ReportFileError(name);
    return std::nullopt;
  }
  *id = *found;
  return name;
}

// B_OK when the article is dealt with: stored, already stored, or refused
// for a message-id that gives no usable name. Otherwise the status of the
// failing step; nothing of the article is left then.
status_t NNTPLooper::StoreArticle(const BDirectory& folder, int32 number, const std::string& group,
                                  const std::string& messageId, std::string content, std::string* name) {
  std::string id;
  std::optional<std::string> usable = ArticleFileName(messageId, &id);
  *name = usable.value_or("");
  if (!usable) return B_OK;
  return NewArticle(group, number, id, std::move(content), real_time_clock()).Store(folder, *name);
}

std::string NNTPLooper::StopText(const std::string& group, int64 first, int64 last, int64 done,
                                 const std::string& reason) {
  std::string where = done >= first ? "after article " + std::to_string(done) : "at article " + std::to_string(first);
  return "Headers of " + group + " stopped " + where + " of " + std::to_string(last) + ": " + reason +
         "; the next fetch goes on from there";
}

namespace {

// READ_HEADERS, with the asker's batch number when the request had one,
// and the group it was for: a window follows that group alone.
BMessage HeadersAnswer(const BMessage* request) {
  BMessage answer(READ_HEADERS);
  int32 batch = 0;
  if (request && request->FindInt32(field::kBatch, &batch) == B_OK) answer.AddInt32(field::kBatch, batch);
  std::string group;
  if (request && request->FindString(field::kGroup, &group) == B_OK) answer.AddString(field::kGroup, group);
  return answer;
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
  // Each request is answered, also one that failed before fetching: the
  // window counts the groups of its batch by the answers.
  bool answered = false;
  try {
    BDirectory news = alldirs->News();
    if (news.InitCheck() != B_OK)
      throw PLDirectoryError("News directory not found: " + std::to_string(news.InitCheck()));
    std::string group = RequiredGroup("Internal: No groupname found in message GET_HEADERS");
    BDirectory folder = OpenGroupFolder(news, group);
    GroupFolder groupFolder(news, group);
    groupFolder.RemoveLeftovers();
    int32 stored = groupFolder.LastArticle();
    int32 older = 0;
    CurrentMessage()->FindInt32(field::kOlder, &older);
    // An older range counts back from what is stored: not known early.
    const std::optional<OverviewPipeline::Range> early =
        older > 0 ? std::nullopt : EarlyOverview(stored, groupFolder.Backlog());
    int32 highest = SelectOnServer(group, true, early);
    int64 first = FirstToFetch(stored, highest, groupFolder.Backlog());
    int64 last = std::min<int64>(highest, first + limits_.articlesPerFetch - 1);
    if (older > 0) OlderRange(groupFolder, std::min<int64>(older, limits_.articlesPerFetch), &first, &last);
    if (older > 0 && last < first) {
      PostStatus("Group " + group + " has nothing older on the server");
      ShowFetched();
      return;
    }
    if (last < highest)
      PostStatus("Group " + group + " has " + std::to_string(int64(highest) - first + 1) + " new articles; this fetch takes the first " +
                 std::to_string(limits_.articlesPerFetch) + ", the next one goes on from there");
    // Overview lines when the server has them: a few commands for the
    // whole range instead of one per article.
    const bool overview = last >= first && OffersOverview();
    lastProgress_ = 0;
    fetchFirst_ = first;
    fetchLast_ = last;
    HeadPipeline heads(first, last, HeadWindow());
    OverviewPipeline overviews(first, last, kOverviewChunk, kOverviewWindow);
    if (early) SettleEarlyOverview(overview && early->first == first, &overviews, *early);
    try {
      if (overview)
        FetchOverview(group, folder, &overviews);
      else
        FetchHeaders(group, &folder, &heads);
    } catch (const PLException&) {
      // Only over numbers dealt with: none leaves the stored number as it was.
      int64 done = overview ? overviews.DoneThrough() : heads.DoneThrough();
      if (done >= first) groupFolder.WriteLastArticle(std::max<int32>(stored, int32(done)));
      ShowFetched();
      answered = true;
      throw;
    }
    // Never backwards: a server that renumbered lower must not make the
    // stored articles come again.
    status_t status = groupFolder.WriteLastArticle(std::max(stored, int32(last)));
    ShowFetched();
    answered = true;
    if (status != B_OK)
      throw PLAttributeError("Headers of " + group + " arrived, but where they end could not be noted (" +
                             StatusText(status) + "); the next fetch asks for them again");
  } catch (const PLException& error) {
    if (!answered) PostToOwner(HeadersAnswer(CurrentMessage()));
    error.Alert(B_WARNING_ALERT);
  }
}

// The `count` numbers below the lowest stored article (below where the
// fetches went on from, when nothing is stored), never below 1.
void NNTPLooper::OlderRange(const GroupFolder& folder, int64 count, int64* first, int64* last) {
  int32 lowest = folder.LowestArticle();
  int64 below = lowest != GroupFolder::kNoArticle ? lowest : *first;
  *last = below - 1;
  *first = std::max<int64>(1, below - count);
}

uint32 NNTPLooper::HeadWindow() const {
  // What one HEAD reply takes to be read and stored on a fast link.
  constexpr bigtime_t kPerReply = 100;
  if (headWindowSet_) return headWindow_;
  return uint32(std::clamp<bigtime_t>(roundTrip_ / kPerReply, kDefaultHeadWindow, kMaxHeadWindow));
}

// Each status is a message and a wake-up of the window's thread: more than
// a person can read is only cost. The first of a fetch always goes.
void NNTPLooper::PostProgress(int64 number, const std::string& group) {
  constexpr bigtime_t kEvery = 100 * 1000;
  bigtime_t now = Now();
  if (lastProgress_ != 0 && now - lastProgress_ < kEvery) return;
  lastProgress_ = now;
  BMessage status(SET_STATUS);
  status.AddString(field::kStatus, "Receiving header " + std::to_string(number) + " of group " + group);
  // The window counts headers over all the groups of its batch.
  status.AddString(field::kGroup, group);
  int32 batch = 0;
  if (CurrentMessage() && CurrentMessage()->FindInt32(field::kBatch, &batch) == B_OK) status.AddInt32(field::kBatch, batch);
  status.AddInt32(field::kHeadersDone, int32(std::clamp<int64>(number - fetchFirst_, 0, fetchLast_ - fetchFirst_ + 1)));
  status.AddInt32(field::kHeadersToFetch, int32(std::max<int64>(fetchLast_ - fetchFirst_ + 1, 0)));
  PostToOwner(status);
}

// The window lists what arrived, also after a fetch that stopped early.
void NNTPLooper::ShowFetched() {
  PostStatus("Idle");
  PostToOwner(HeadersAnswer(CurrentMessage()));
}

void NNTPLooper::FetchHeaders(const std::string& group, BDirectory* folder, HeadPipeline* pipeline) {
  Login login;
  int loginKnown = 0;
  while (!pipeline->Done()) {
    if (stop_) StopFetch(group, pipeline->DoneThrough());
    SendHeads(pipeline->TakeToSend());
    if (pipeline->NeedsLogin()) {
      try {
        LogIn(login);
      } catch (const PLException& error) {
        throw PLConnectionError(StopText(group, pipeline->First(), pipeline->Last(), pipeline->DoneThrough(), "the login failed (" + error.Message() + ")"));
      }
      pipeline->Resume();
      continue;
    }
    int32 number = pipeline->Oldest();
    PostProgress(number, group);
    bool mayRetry = MayRetryAfterLogin(*pipeline, number, &login, &loginKnown);
    std::string why;
    HeadReply result = ReadHeadReply(number, group, folder, mayRetry, &why);
    if (result == HeadReply::kDealtWith) {
      pipeline->Completed();
      continue;
    }
    if (result == HeadReply::kNeedsLogin) {
      pipeline->Retry();
      continue;
    }
    // Too large to store: skipped, so that the next fetch is not stuck on it.
    if (result == HeadReply::kTooLarge) {
      pipeline->Completed();
      why += "; it was skipped";
    }
    // The reply of this number was read whole; those behind it are dropped.
    if (result != HeadReply::kLost && result != HeadReply::kTooLarge) DropReplies(pipeline->InFlight() - 1, limits_.head);
    std::string text = StopText(group, pipeline->First(), pipeline->Last(), pipeline->DoneThrough(), why);
    if (result == HeadReply::kNotStored) throw PLFileError(text);
    throw PLConnectionError(text);
  }
}

// Like a lost connection: the replies still on their way go with it, and
// the stored number stays at the last article dealt with. The user asked
// for it, so there is no alert.
void NNTPLooper::StopFetch(const std::string& group, int64 doneThrough) {
  Disconnect();
  PostStatus("Stopped; " + group + " goes on from article " + std::to_string(doneThrough + 1) + " next time");
  throw PLException("");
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
                                                bool mayRetry, std::string* why) {
  char status[kLineBufferSize];
  if (!NextLine(status, sizeof status)) {
    *why = LostReason();
    return HeadReply::kLost;
  }
  int32 code = ReplyCode(status, 0);
  if (code == reply::kLoginRequired && mayRetry) return HeadReply::kNeedsLogin;
  if (code == kNoSuchNumber || code == kNoSuchId) return HeadReply::kDealtWith;
  if (code >= reply::kFirstErrorCode) {
    debug.SendToConsole(("GetHeaders(): error" + std::to_string(code)).c_str(), 3);
    debug.SendToConsole(status, 3);
    *why = "the server answered \"" + reply::WithoutLineEnd(status) + "\"";
    return HeadReply::kRefused;
  }
  // Kept in memory until the end marker, so that a reply cut off by a
  // lost connection leaves no half-written article behind.
  std::string content, line;
  BlockBudget budget = HeadBudget(number);
  for (;;) {
    BlockLine kind = NextBlockLine(&line, &budget);
    if (kind == BlockLine::kLost) {
      *why = LostReason();
      return overLimit_ ? HeadReply::kTooLarge : HeadReply::kLost;
    }
    if (kind == BlockLine::kEnd) break;
    content += line;
  }
  std::string name;
  status_t stored = StoreArticle(*folder, number, group, status, std::move(content), &name);
  if (stored == B_OK) return HeadReply::kDealtWith;
  *why = "article " + name + " could not be stored (" + StatusText(stored) + ")";
  return HeadReply::kNotStored;
}

// The replies still on their way after an early stop, read and dropped,
// so that the next request of the batch gets its own.
void NNTPLooper::DropReplies(size_t count, size_t perReply) {
  char status[kLineBufferSize];
  std::string line;
  for (size_t i = 0; i < count; ++i) {
    if (!NextLine(status, sizeof status)) return;
    if (ReplyCode(status, 0) >= reply::kFirstErrorCode) continue;
    BlockLine kind = BlockLine::kData;
    BlockBudget budget{perReply, perReply, "a reply after the stop"};
    while (kind == BlockLine::kData) kind = NextBlockLine(&line, &budget);
    if (kind == BlockLine::kLost) return;
  }
}
