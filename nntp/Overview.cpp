// OVER: the headers of a group's new articles from the server's overview
// lines, one article file each, written with the header lines the overview
// gives. The range goes out in chunks, all commands in flight at once (the
// replies are bounded and come one after the other). What stops a HEAD
// fetch stops this one the same way; a reply cut off in the middle keeps
// the articles of its complete lines, and the next fetch goes on after
// the last of them.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Globals.h"
#include "core/PLException.h"
#include "kit/storage/Directory.h"
#include "nntp/NNTPLooper.h"
#include "nntp/ReplyText.h"
#include "store/ArticleQueue.h"
#include "store/GroupFolder.h"
#include "store/NewArticle.h"
#include "kit/support/Clock.h"

namespace {
constexpr int32 kCapabilityList = 101;
constexpr int32 kInformationFollows = 215;
// "No articles in that range"; "no current article", which some servers
// answer for a range that holds none.
constexpr int32 kNoArticles = 423;
constexpr int32 kNoCurrentArticle = 420;

bool NamesOver(const std::string& line) {
  std::istringstream words(line);
  std::string word;
  if (!(words >> word)) return false;
  for (char& c : word) c = char(std::toupper(static_cast<unsigned char>(c)));
  return word == "OVER";
}

// The article number a line starts with; 0 when it starts with none.
int64 LeadingNumber(const std::string& line) {
  int64 number = 0;
  for (size_t i = 0; i < line.size() && i < 10 && std::isdigit(static_cast<unsigned char>(line[i])); ++i)
    number = number * 10 + (line[i] - '0');
  return number;
}
}  // namespace

bool NNTPLooper::OffersOverview() {
  if (AskAboutOverview()) ReadOverviewAnswers();
  return overview_ == OverviewSupport::kOver || overview_ == OverviewSupport::kXover;
}

// CAPABILITIES and LIST OVERVIEW.FMT go out together, with GROUP when a
// fetch begins: no round trip of their own. False when nothing was asked.
bool NNTPLooper::AskAboutOverview() {
  if (!useOverview_ || overview_ != OverviewSupport::kUnknown) return false;
  Send("CAPABILITIES\r\nLIST OVERVIEW.FMT\r\n", true);
  return true;
}

// A server older than CAPABILITIES whose LIST OVERVIEW.FMT works has
// XOVER. A connection lost here is found by what follows.
void NNTPLooper::ReadOverviewAnswers() {
  overview_ = OverviewSupport::kNone;
  char line[kLineBufferSize];
  std::string text;
  BlockLine read = BlockLine::kEnd;
  if (!NextLine(line, sizeof line)) return;
  const bool capabilitiesKnown = ReplyCode(line, 0) == kCapabilityList;
  bool over = false;
  BlockBudget budget{limits_.head, limits_.head, "the capability list"};
  while (capabilitiesKnown && (read = NextBlockLine(&text, &budget)) == BlockLine::kData) over = over || NamesOver(text);
  if (read == BlockLine::kLost || !NextLine(line, sizeof line)) return;
  const bool formatKnown = ReplyCode(line, 0) == kInformationFollows;
  std::vector<std::string> fields;
  budget = {limits_.head, limits_.head, "the overview format"};
  while (formatKnown && (read = NextBlockLine(&text, &budget)) == BlockLine::kData) {
    text.pop_back();
    fields.push_back(text);
  }
  if (read == BlockLine::kLost) return;
  overviewFormat_ = formatKnown ? OverviewFormat::FromList(fields) : OverviewFormat();
  if (over)
    overview_ = OverviewSupport::kOver;
  else if (!capabilitiesKnown && formatKnown)
    overview_ = OverviewSupport::kXover;
}

// Where a fetch begins is known before GROUP when it goes on after the
// last stored article or takes the whole backlog: its first range can
// then go out with GROUP, a round trip sooner. Only where the server has
// said it has overview lines, on this connection or at its start.
std::optional<OverviewPipeline::Range> NNTPLooper::EarlyOverview(int32 stored, int32 backlog) const {
  const bool known = overview_ == OverviewSupport::kOver || overview_ == OverviewSupport::kXover ||
                     (overview_ == OverviewSupport::kUnknown && overOffered_);
  if (!useOverview_ || !known) return std::nullopt;
  if (stored < 0 && backlog != GroupFolder::kWholeBacklog) return std::nullopt;
  const int64 first = stored >= 0 ? int64(stored) + 1 : 1;
  const int64 chunk = roundTrip_ < shortTrip_ ? kShortTripFirstChunk : kOverviewChunk;
  const int64 size = std::min<int64>(chunk, std::max<int32>(limits_.articlesPerFetch, 1));
  return OverviewPipeline::Range{first, first + size - 1};
}

// The status of the OVER sent with GROUP, read right after GROUP's. Lines
// after a GROUP that failed are another group's, or none: read past. A
// refusal counts for nothing, and the range is asked for again as usual.
void NNTPLooper::ReadEarlyOverviewStatus(bool groupSelected) {
  char status[kLineBufferSize];
  if (!NextLine(status, sizeof status)) return;
  const int32 code = ReplyCode(status, 0);
  if (code == kNoArticles || code == kNoCurrentArticle) {
    if (groupSelected) early_ = EarlyReply::kEmpty;
    return;
  }
  if (code >= reply::kFirstErrorCode) return;
  if (groupSelected)
    early_ = EarlyReply::kLines;
  else
    DropRestOfReply(OverviewReplyBudget());
}

// The early reply is the pipeline's first when the fetch begins where it
// does and takes overview lines; otherwise its lines are read past.
void NNTPLooper::SettleEarlyOverview(bool used, OverviewPipeline* pipeline, const OverviewPipeline::Range& early) {
  const EarlyReply reply = early_;
  if (reply == EarlyReply::kNone) return;
  const bool taken = used && pipeline->SentEarly(early.last);
  if (taken && reply == EarlyReply::kLines) return;
  early_ = EarlyReply::kNone;
  if (taken) pipeline->Completed();
  if (!taken && reply == EarlyReply::kLines) DropRestOfReply(OverviewReplyBudget());
}

unsigned NNTPLooper::OverviewWriters() {
  return std::clamp(std::thread::hardware_concurrency(), kFewestOverviewWriters, kMostOverviewWriters);
}

// The articles are stored by the queue's threads while the replies are
// read; whatever ends the fetch waits for the articles read so far to be
// stored first, so that the group's last number moves only over articles
// stored.
void NNTPLooper::FetchOverview(const std::string& group, const BDirectory& folder, OverviewPipeline* pipeline) {
  ArticleQueue queue(folder, OverviewWriters());
  writing_ = &queue;
  // However the fetch ends, the queue is gone with it.
  struct Unset {
    ArticleQueue*& writing;
    ~Unset() { writing = nullptr; }
  } unset{writing_};
  try {
    ReadOverviews(group, folder, pipeline);
    queue.Finish(false);
  } catch (const PLException&) {
    SettleWrites(pipeline);
    throw;
  }
  if (std::optional<ArticleQueue::Failure> failure = queue.Failed()) {
    SettleWrites(pipeline);
    throw PLFileError(StopText(group, pipeline->First(), pipeline->Last(), pipeline->DoneThrough(),
                               "article " + failure->name + " could not be stored (" +
                                   std::strerror(-failure->status) + ")"));
  }
}

void NNTPLooper::SettleWrites(OverviewPipeline* pipeline) {
  writing_->Finish(false);
  if (std::optional<int64> first = writing_->FirstUnstored()) pipeline->HoldBelow(*first);
}

void NNTPLooper::ReadOverviews(const std::string& group, const BDirectory& folder, OverviewPipeline* pipeline) {
  Login login;
  int loginKnown = 0;
  while (!pipeline->Done()) {
    if (stop_) StopOverviews(group, HeadReply::kStopped, "", pipeline);
    SendOverviews(pipeline->TakeToSend());
    if (pipeline->NeedsLogin()) {
      try {
        LogIn(login);
      } catch (const PLException& error) {
        StopOverviews(group, HeadReply::kLost, "the login failed (" + error.Message() + ")", pipeline);
      }
      pipeline->Resume();
      continue;
    }
    // A 480 is worth a login when one is stored and this range has not
    // been sent again after one already. The server file is read once.
    bool mayRetry = pipeline->MayRetry();
    if (mayRetry && loginKnown == 0) loginKnown = ReadStoredLogin(&login, false) ? 1 : -1;
    std::string why;
    HeadReply result = ReadOverviewReply(group, folder, mayRetry && loginKnown > 0, pipeline, &why);
    if (result == HeadReply::kDealtWith) continue;
    if (result == HeadReply::kNeedsLogin) {
      pipeline->Retry();
      continue;
    }
    StopOverviews(group, result, why, pipeline);
  }
}

// Refused, or stopped inside a reply read so far: the connection stays in
// step for the next request of the batch. A stop request ends it.
void NNTPLooper::StopOverviews(const std::string& group, HeadReply result, const std::string& why,
                               OverviewPipeline* pipeline) {
  SettleWrites(pipeline);
  if (result == HeadReply::kStopped) StopFetch(group, pipeline->DoneThrough());
  std::string reason = why;
  if (result == HeadReply::kTooLarge) reason += "; it was skipped";
  if (result == HeadReply::kNotStored) {
    std::optional<ArticleQueue::Failure> failure = writing_->Failed();
    reason = "article " + failure->name + " could not be stored (" + std::strerror(-failure->status) + ")";
  }
  const size_t perReply = OverviewReplyBudget();
  if (result == HeadReply::kNotStored) DropRestOfReply(perReply);
  if (result == HeadReply::kRefused || result == HeadReply::kNotStored)
    DropReplies(pipeline->InFlight() - 1, perReply);
  std::string text = StopText(group, pipeline->First(), pipeline->Last(), pipeline->DoneThrough(), reason);
  if (result == HeadReply::kNotStored) throw PLFileError(text);
  throw PLConnectionError(text);
}

void NNTPLooper::DropRestOfReply(size_t budgetBytes) {
  BlockBudget budget{budgetBytes, budgetBytes, "a reply after the stop"};
  std::string line;
  BlockLine kind = BlockLine::kData;
  while (kind == BlockLine::kData) kind = NextBlockLine(&line, &budget);
}

// All in one write: the commands leave together and the server answers
// them one after the other.
void NNTPLooper::SendOverviews(const std::vector<OverviewPipeline::Range>& ranges) {
  if (ranges.empty()) return;
  std::string commands;
  for (const OverviewPipeline::Range& range : ranges) commands += OverviewCommand(range);
  Send(commands, true);
}

std::string NNTPLooper::OverviewCommand(const OverviewPipeline::Range& range) const {
  const char* verb = overview_ == OverviewSupport::kXover ? "XOVER " : "OVER ";
  return verb + std::to_string(range.first) + "-" + std::to_string(range.last) + "\r\n";
}

NNTPLooper::HeadReply NNTPLooper::ReadOverviewReply(const std::string& group, const BDirectory& folder,
                                                    bool mayRetry, OverviewPipeline* pipeline, std::string* why) {
  PostProgress(pipeline->Oldest().first, group);
  if (early_ == EarlyReply::kLines) {
    early_ = EarlyReply::kNone;
    return ReadOverviewLines(group, folder, pipeline, why);
  }
  char status[kLineBufferSize];
  if (!NextLine(status, sizeof status)) {
    *why = LostReason();
    return HeadReply::kLost;
  }
  int32 code = ReplyCode(status, 0);
  if (code == reply::kLoginRequired && mayRetry) return HeadReply::kNeedsLogin;
  if (code == kNoArticles || code == kNoCurrentArticle) {
    pipeline->Completed();
    return HeadReply::kDealtWith;
  }
  if (code >= reply::kFirstErrorCode) {
    debug.SendToConsole(("GetHeaders(): error" + std::to_string(code)).c_str(), 3);
    debug.SendToConsole(status, 3);
    *why = "the server answered \"" + reply::WithoutLineEnd(status) + "\"";
    return HeadReply::kRefused;
  }
  return ReadOverviewLines(group, folder, pipeline, why);
}

// Each line is an article's header, and is held to what one header may
// take. A server that sends more lines than there are numbers in the
// range would never end the reply.
NNTPLooper::HeadReply NNTPLooper::ReadOverviewLines(const std::string& group, const BDirectory& folder,
                                                    OverviewPipeline* pipeline, std::string* why) {
  const OverviewPipeline::Range range = pipeline->Oldest();
  const int64 most = pipeline->OldestAsked();
  BlockBudget budget{limits_.head, limits_.head, "an overview line"};
  std::string line;
  for (int64 lines = 0;; ++lines) {
    if (stop_) return HeadReply::kStopped;
    budget.left = budget.limit;
    BlockLine kind = NextBlockLine(&line, &budget);
    if (kind == BlockLine::kEnd) {
      pipeline->Completed();
      return HeadReply::kDealtWith;
    }
    if (kind == BlockLine::kLost) {
      *why = LostReason();
      // A line too long to store is skipped when it says whose it is, so
      // that the next fetch is not stuck on it.
      int64 number = overLimit_ ? LeadingNumber(line) : 0;
      if (number <= pipeline->DoneThrough() || number > range.last) return HeadReply::kLost;
      pipeline->Reached(number);
      return HeadReply::kTooLarge;
    }
    if (lines == most) {
      Fail("server " + server_ + " sent more overview lines than there are articles in " +
           std::to_string(range.first) + "-" + std::to_string(range.last));
      *why = LostReason();
      return HeadReply::kLost;
    }
    line.pop_back();
    if (!StoreOverviewLine(line, group, folder, pipeline, why)) return HeadReply::kNotStored;
  }
}

// False once an article could not be stored. A line that is no article
// of this range is passed over; numbers the reply leaves out are gone
// from the server and dealt with as well.
bool NNTPLooper::StoreOverviewLine(const std::string& line, const std::string& group, const BDirectory&,
                                   OverviewPipeline* pipeline, std::string*) {
  std::optional<OverviewFormat::Article> article = overviewFormat_.Parse(line);
  const OverviewPipeline::Range range = pipeline->Oldest();
  if (!article || article->number < range.first || article->number > range.last) return true;
  PostProgress(article->number, group);
  std::string id;
  if (std::optional<std::string> name = ArticleFileName(article->messageId, &id))
    writing_->Add(article->number, std::move(*name),
                  NewArticle(group, int32(article->number), id, std::move(article->headers), real_time_clock(),
                             scorer_.get(), article->bytes));
  pipeline->Reached(article->number);
  return !writing_->HasFailed();
}
