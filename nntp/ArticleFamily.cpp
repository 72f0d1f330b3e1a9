#include "nntp/ArticleFamily.h"

#include "core/Globals.h"
#include "core/PLException.h"
#include "nntp/AlertText.h"
#include "nntp/ReplyText.h"

namespace {
// A long body shows its progress every so many lines.
constexpr int32 kLinesPerStatus = 1000;

// By message-id where one is stored; by number otherwise.
std::string ArticleCommand(const BodyRequest& article) {
  if (ArticleFamily::UsableId(article.id)) return "ARTICLE <" + article.id + ">\r\n";
  return "ARTICLE " + std::to_string(article.number) + "\r\n";
}

// A reply that names no message-id, or a request by number, is taken at
// its word: the server was asked for that one.
bool NamesArticle(const std::string& statusLine, const std::string& askedId) {
  std::optional<std::string> id = reply::MessageId(statusLine);
  return !id || askedId.empty() || *id == askedId;
}

void Say(const std::string& text) { PLException(text).Alert(B_WARNING_ALERT); }
}  // namespace

ArticleFamily::ArticleFamily(Channel& channel, BodySink& sink, std::vector<const BodyRequest*> articles,
                             const std::string& group, const ReplyLimits& limits,
                             std::function<void(const std::string&)> status)
    : channel_(channel),
      sink_(sink),
      articles_(std::move(articles)),
      group_(group),
      limits_(limits),
      status_(std::move(status)) {}

bool ArticleFamily::UsableId(const std::string& id) {
  return !id.empty() && id.find_first_of(std::string("\r\n\0 <>", 6)) == std::string::npos;
}

bool ArticleFamily::Next(PipelineCommand* command) {
  if (next_ >= articles_.size()) return false;
  *command = {ArticleCommand(*articles_[next_]), int64(next_), int64(next_), 0};
  ++next_;
  return true;
}

// A single body shows its lines; many show how far they got.
std::string ArticleFamily::Progress(const BodyRequest& article) const {
  if (articles_.size() == 1) {
    std::string progress = "Retrieving body " + std::to_string(article.number) + " lines: ";
    status_(progress + "0");
    return progress;
  }
  status_("Retrieving bodies of " + group_ + ": " + std::to_string(done_ + 1) + " of " +
          std::to_string(articles_.size()));
  return "";
}

PipelineFamily::Step ArticleFamily::Handle(const PipelineCommand& command, const ServerLine& status, PipelineRun&) {
  const BodyRequest& article = At(command.first);
  const std::string progress = Progress(article);
  if (status.outcome == Outcome::kRefused) {
    debug.SendToConsole(("GetBody(): error" + std::to_string(status.code)).c_str(), 3);
    debug.SendToConsole((status.line + "\n").c_str(), 3);
    // Said in the server's own words, so that an empty view is explained.
    Say(alert_text::BodyRefused(article.number, status.line));
    ++done_;
    return Step::Next();
  }
  // Asked for by its message-id, the article must come under it: a server
  // that sends another one is not believed.
  if (!NamesArticle(status.line, UsableId(article.id) ? article.id : "")) {
    ReplyBudget budget(limits_.body, "the body of article " + std::to_string(article.number));
    ServerLine line;
    Outcome read;
    while ((read = channel_.ReadBlockLine(&line, &budget)) == Outcome::kOk) {
    }
    if (read != Outcome::kEnd) return Step::End(read, line.why);
    Say(alert_text::AnotherArticle(article.id, article.number, status.line));
    ++done_;
    return Step::Next();
  }
  return Store(article, progress);
}

// The header block is held to the header limit and the body to the body
// limit. A body counts as stored only once all of it is in place; what
// can't be stored is still read, so that the next reply is read from its
// start.
PipelineFamily::Step ArticleFamily::Store(const BodyRequest& article, const std::string& progress) {
  sink_.Begin(article.file);
  ReplyBudget head(limits_.head, "the header of article " + std::to_string(article.number));
  ReplyBudget body(limits_.body, "the body of article " + std::to_string(article.number));
  bool inBody = false;
  int32 lines = 0;
  ServerLine line;
  Outcome read;
  while ((read = channel_.ReadBlockLine(&line, inBody ? &body : &head)) == Outcome::kOk) {
    sink_.Append(line.line);
    if (!inBody) {
      inBody = line.line == "\n";
    } else if (++lines % kLinesPerStatus == 0 && !progress.empty()) {
      status_(progress + std::to_string(lines));
    }
  }
  if (read != Outcome::kEnd) {
    sink_.Discard();
    return Step::End(read, line.why);
  }
  // An article without a body still gets the empty line that ends its header.
  if (!inBody) sink_.Append("\n");
  status_t stored = sink_.Commit(lines);
  if (!progress.empty()) status_(progress + std::to_string(lines));
  if (stored != B_OK) Say(alert_text::BodyNotStored(article.number, stored));
  ++done_;
  return Step::Next();
}
