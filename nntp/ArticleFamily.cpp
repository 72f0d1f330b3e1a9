// SPDX-License-Identifier: GPL-3.0-or-later
#include "nntp/ArticleFamily.h"

#include "core/Globals.h"
#include "core/PLException.h"
#include "kit/storage/StorageDefs.h"
#include "nntp/AlertText.h"
#include "nntp/ReplyText.h"

namespace {
// A long body shows its progress every so many lines.
constexpr int32 kLinesPerStatus = 1000;
constexpr int32 kNoSuchId = 430;
// The command is not known, or not in that form.
bool UnknownCommand(int32 code) { return code == 500 || code == 501; }

std::string Address(const BodyRequest& article) {
  return article.byNumber ? std::to_string(article.number) : "<" + article.id + ">";
}

// A reply that names no message-id is taken at its word; one that names
// another than the stored one is not believed.
bool NamesArticle(const std::string& statusLine, const BodyRequest& article) {
  std::optional<std::string> id = reply::MessageId(statusLine);
  return !id || !ArticleFamily::UsableId(article.id) || *id == article.id;
}

void Say(const std::string& text) { PLException(text).Alert(B_WARNING_ALERT); }
}  // namespace

ArticleFamily::ArticleFamily(Channel& channel, BodySink& sink, std::vector<BodyRequest*> articles,
                             const std::string& group, const ReplyLimits& limits,
                             std::function<void(const std::string&)> status, size_t total, size_t* done)
    : channel_(channel),
      sink_(sink),
      articles_(std::move(articles)),
      group_(group),
      limits_(limits),
      status_(std::move(status)),
      total_(total),
      done_(done) {}

bool ArticleFamily::UsableId(const std::string& id) {
  return !id.empty() && id.find_first_of(std::string("\r\n\0 <>", 6)) == std::string::npos;
}

bool ArticleFamily::Next(PipelineCommand* command) {
  if (next_ >= articles_.size()) return false;
  const BodyRequest& article = *articles_[next_];
  const int64 key = int64(next_);
  if (!article.headAndBody) {
    *command = {"ARTICLE " + Address(article) + "\r\n", key, key, kArticle};
    ++next_;
  } else if (!bodyNext_) {
    *command = {"HEAD " + Address(article) + "\r\n", key, key, kHead};
    bodyNext_ = true;
  } else {
    *command = {"BODY " + Address(article) + "\r\n", key, key, kBody};
    bodyNext_ = false;
    ++next_;
  }
  return true;
}

// A single body shows its lines; many show how far they got.
void ArticleFamily::ShowProgress(const BodyRequest& article) {
  progress_.clear();
  if (total_ == 1) {
    progress_ = alert_text::RetrievingBodyLines(article.number);
    return status_(progress_ + "0");
  }
  status_(alert_text::RetrievingBodies(group_, *done_ + 1, total_));
}

PipelineFamily::Step ArticleFamily::Handle(const PipelineCommand& command, const ServerLine& status, PipelineRun&) {
  const int64 key = command.first;
  BodyRequest& article = *articles_[size_t(key)];
  const Kind kind = Kind(command.note);
  if (kind == kBody && headless_.erase(key) > 0)
    return status.outcome == Outcome::kRefused ? Step::Next() : ReadPast(article);
  if (kind != kBody) ShowProgress(article);
  if (kind == kArticle && !UnknownCommand(status.code)) article.articleKnown = true;
  if (status.outcome == Outcome::kRefused) return Refused(key, kind, status);
  // Asked for by its message-id, the article must come under it.
  if (kind != kBody && !NamesArticle(status.line, article)) {
    if (kind == kHead) headless_.insert(key);
    Step step = ReadPast(article);
    if (!step.ends) {
      Say(alert_text::AnotherArticle(article.id, article.number, status.line));
      Done();
    }
    return step;
  }
  if (kind == kHead) return ReadHead(key);
  std::string head;
  if (kind == kBody) {
    head = std::move(heads_[key]);
    heads_.erase(key);
  }
  return Store(key, kind == kBody ? &head : nullptr);
}

// Said in the server's own words, so that an empty view is explained:
// where one way was refused for the article itself, that refusal.
PipelineFamily::Step ArticleFamily::Refused(int64 key, Kind kind, const ServerLine& status) {
  BodyRequest& article = *articles_[size_t(key)];
  const bool unknown = UnknownCommand(status.code);
  if (!unknown && article.refusal.empty()) article.refusal = status.line;
  // The BODY that went with a refused HEAD is read past.
  if (kind == kHead) headless_.insert(key);
  heads_.erase(key);
  if (kind == kArticle && unknown && !article.articleKnown && !article.headAndBody) {
    article.headAndBody = article.again = true;
    return Step::Next();
  }
  if (status.code == kNoSuchId && !article.byNumber) {
    article.byNumber = article.again = true;
    return Step::Next();
  }
  debug.SendToConsole(("GetBody(): error" + std::to_string(status.code)).c_str(), 3);
  debug.SendToConsole((status.line + "\n").c_str(), 3);
  Say(alert_text::BodyRefused(article.number, article.refusal.empty() ? status.line : article.refusal));
  Done();
  return Step::Next();
}

// The header block, held to the header limit until its BODY comes.
PipelineFamily::Step ArticleFamily::ReadHead(int64 key) {
  const BodyRequest& article = *articles_[size_t(key)];
  ReplyBudget budget(limits_.head, "the header of article " + std::to_string(article.number));
  std::string head;
  ServerLine line;
  Outcome read;
  while ((read = channel_.ReadBlockLine(&line, &budget)) == Outcome::kOk) head += line.line;
  if (read != Outcome::kEnd) return Step::End(read, line.why);
  heads_[key] = std::move(head);
  return Step::Next();
}

// The header block (the reply's own, or `head` from HEAD) is held to the
// header limit and the body to the body limit. A body counts as stored
// only once all of it is in place; what can't be stored is still read, so
// that the next reply is read from its start.
PipelineFamily::Step ArticleFamily::Store(int64 key, const std::string* head) {
  const BodyRequest& article = At(key);
  if (Step stored = TakeFailures(sink_.Failures()); stored.ends) {
    Step past = ReadPast(article);
    return past.ends ? past : stored;
  }
  sink_.Begin(article.file);
  bool inBody = head != nullptr;
  if (head) sink_.Append(*head + "\n");
  ReplyBudget headBudget(limits_.head, "the header of article " + std::to_string(article.number));
  ReplyBudget body(limits_.body, "the body of article " + std::to_string(article.number));
  int32 lines = 0;
  ServerLine line;
  Outcome read;
  while ((read = channel_.ReadBlockLine(&line, inBody ? &body : &headBudget)) == Outcome::kOk) {
    sink_.Append(line.line);
    if (!inBody) {
      inBody = line.line == "\n";
    } else if (++lines % kLinesPerStatus == 0 && !progress_.empty()) {
      status_(progress_ + std::to_string(lines));
    }
  }
  if (read != Outcome::kEnd) {
    sink_.Discard();
    return Step::End(read, line.why);
  }
  // An article without a body still gets the empty line that ends its header.
  if (!inBody) sink_.Append("\n");
  status_t stored = sink_.CommitLater(lines, key);
  if (!progress_.empty()) status_(progress_ + std::to_string(lines));
  Done();
  std::vector<BodySink::Failure> failures = sink_.Failures();
  if (stored != B_OK) failures.push_back({key, stored});
  return TakeFailures(failures);
}

PipelineFamily::Step ArticleFamily::Settle() { return TakeFailures(sink_.Settle()); }

// A disk that takes no more would drop every body after the first it
// refused too; other failures are said and the next one goes on.
PipelineFamily::Step ArticleFamily::TakeFailures(const std::vector<BodySink::Failure>& failures) {
  for (const BodySink::Failure& failure : failures) {
    const BodyRequest& article = At(failure.tag);
    if (is_out_of_room(failure.status)) {
      outOfRoom_ = true;
      return Step::End(Outcome::kRefused, alert_text::BodiesStopped(article.number, failure.status), true);
    }
    Say(alert_text::BodyNotStored(article.number, failure.status));
  }
  return Step::Next();
}

// The rest of a reply that is not stored, so that the next reply is read
// from its start.
PipelineFamily::Step ArticleFamily::ReadPast(const BodyRequest& article) {
  ReplyBudget budget(limits_.body, "the body of article " + std::to_string(article.number));
  ServerLine line;
  Outcome read;
  while ((read = channel_.ReadBlockLine(&line, &budget)) == Outcome::kOk) {
  }
  return read == Outcome::kEnd ? Step::Next() : Step::End(read, line.why);
}
