// SPDX-License-Identifier: GPL-3.0-or-later
#include "compose/AnsweredArticle.h"

#include <strings.h>

#include <algorithm>
#include <string_view>

#include "attachments/ByteSource.h"
#include "attachments/EncodedBlock.h"
#include "core/PLException.h"
#include "kit/support/Translation.h"
#include "store/ArticleHeader.h"
#include "store/GroupFolder.h"
#include "store/MimeText.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "store/SafeName.h"

// Reads a stored article and turns it into what an answer to it needs. Load opens the file, splits
// it at the end of the header, and passes the header to TakeHeader and the decoded body to
// TakeBody. That order matters, as the quote's first line uses the author TakeHeader has set.
// Followup then builds a draft from these fields without reading the file again.
AnsweredArticle AnsweredArticle::Load(const std::string& group, const std::string& file) {
  BDirectory news = alldirs->News();
  if (news.InitCheck() != B_OK)
    throw PLDirectoryError(
        translation::Said("Compose", PARCH_TRANSLATE_NOOP("Compose", "Can not find news directory")));
  if (!GroupFolder(news, group).Exists())
    throw PLDirectoryError(
        translation::Said("Compose", PARCH_TRANSLATE_NOOP("Compose", "Can not find directory for newsgroup")));
  BDirectory folder(&news, group.c_str());
  NewsFile article;
  // An unsafe name leaves the article unopened, so the InitCheck below reports it like a missing
  // file.
  if (IsSafeName(file)) article.SetTo(&folder, file.c_str(), B_READ_ONLY);
  if (article.InitCheck() != B_OK)
    throw PLFileError(translation::Said("Compose", PARCH_TRANSLATE_NOOP("Compose", "Can not find article file")));

  AnsweredArticle answered;
  char id[NewsFile::kTextSize];
  answered.messageId_ = article.GetMsgID(id, sizeof id) > 0 ? std::string(id) : file;
  ArticleHeader header;
  std::string content, line;
  while (article.ReadLine(&line)) {
    // The header stops taking lines once it has ended, while content keeps the whole article,
    // header included, for BodyOf.
    if (!header.Ended()) header.AddLine(line);
    content += line + "\n";
  }
  answered.TakeHeader(header);
  // An article whose header never ends has no body: its text stays empty and its quote is just the
  // line end added below.
  if (header.Ended()) answered.TakeBody(mime_text::BodyOf(content).text);
  answered.quoted_ += "\n";
  return answered;
}

std::string AnsweredArticle::FollowupSubject() const {
  std::string_view rest(subject_);
  for (;;) {
    size_t blanks = rest.find_first_not_of(" \t");
    // Nothing is left but blanks and prefixes: a subject of "Re: re:" still gives "Re: ", and an
    // empty one stays empty.
    if (blanks == std::string_view::npos) return subject_.empty() ? "" : "Re: ";
    rest.remove_prefix(blanks);
    // Each turn drops one prefix and the blanks before it, so "Re: RE:Hello" ends as "Hello" and
    // comes back as "Re: Hello". The size is checked first, as a view's end need not be a string's
    // end.
    if (rest.size() < 3 || strncasecmp(rest.data(), "Re:", 3) != 0) break;
    rest.remove_prefix(3);
  }
  return subject_.empty() ? "" : "Re: " + std::string(rest);
}

void AnsweredArticle::FillFollowup(ArticleDraft* draft) const {
  draft->references = references_;
  draft->answeredId = messageId_;
}

ArticleDraft AnsweredArticle::Followup(const std::string& group) const {
  ArticleDraft draft;
  draft.newsgroups = groups_.empty() ? group : groups_;
  draft.subject = FollowupSubject();
  draft.body = quoted_;
  draft.bodyLines = OutgoingArticle::CountLines(draft.body);
  draft.fromGroup = group;
  draft.extraHeaders = SameDistribution();
  FillFollowup(&draft);
  return draft;
}

std::vector<std::string> AnsweredArticle::SameDistribution() const {
  if (distribution_.empty()) return {};
  return {"Distribution: " + distribution_};
}

void AnsweredArticle::TakeHeader(const ArticleHeader& header) {
  // A decoded line end or escape must not reach the answer's header.
  subject_ = mime_text::HeaderLine(header.ValueOr("Subject", ""), NewsFile::kMaxSubject);
  author_ = mime_text::AuthorName(header.ValueOr("From", ""));
  fromAddress_ = mime_text::Address(header.ValueOr("From", ""));
  replyAddress_ = mime_text::Address(header.ValueOr("Reply-To", ""));
  if (replyAddress_.empty()) replyAddress_ = fromAddress_;
  std::string references = header.ValueOr("References", "");
  if (!references.empty()) references_ = "References: " + references + "\n";
  // "poster" asks for a mail, which is no group.
  std::string followupTo = header.ValueOr("Followup-To", "");
  toPoster_ = strcasecmp(followupTo.c_str(), "poster") == 0;
  followupTo_ = !followupTo.empty() && !toPoster_;
  // A list such as "a.b, c.d" becomes "a.b,c.d".
  auto withoutBlanks = [](std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; }), text.end());
    return text;
  };
  posted_ = withoutBlanks(header.ValueOr("Newsgroups", ""));
  distribution_ = withoutBlanks(header.ValueOr("Distribution", ""));
  // With "poster" the groups remain those of the article, so a follow-up to them can still be
  // written.
  groups_ = followupTo_ ? withoutBlanks(followupTo) : posted_;
}

void AnsweredArticle::TakeBody(const std::string& text) {
  text_ = text;
  if (!author_.empty()) quoted_ += author_ + " wrote:\n";
  // A file carried in the text (yEnc, uuencode) is named, not quoted line
  // by line: its lines mean nothing to a reader and can be megabytes.
  MemorySource source(text);
  std::vector<EncodedBlock> files = FindEncodedBlocks(source, 0, source.Size());
  auto file = files.begin();
  std::string_view rest(text);
  while (!rest.empty()) {
    // The rest is always a tail of the text, so the sizes give its offset: 100 bytes with 60 left
    // is offset 40.
    size_t at = text.size() - rest.size();
    if (file != files.end() && at >= file->first) {
      quoted_ += "> [" + (file->name.empty() ? std::string("a file") : file->name) + " not quoted]\n";
      // Goes on at the block's end; the minimum keeps the jump within the text.
      rest.remove_prefix(std::min<size_t>(rest.size(), size_t(file->last) - at));
      ++file;
      continue;
    }
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    // The carriage return goes first, or a signature line ending in CRLF would not match below.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The signature is not answered.
    if (line == "-- ") break;
    // "Hi" becomes "> Hi", and "> Hi" becomes ">> Hi".
    if (line.empty()) quoted_ += "\n";
    else quoted_ += (line[0] == '>' ? ">" : "> ") + std::string(line) + "\n";
  }
}
