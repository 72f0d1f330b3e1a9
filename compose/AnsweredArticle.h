// What a follow-up takes from the article it answers: the subject, the
// References header, the message-id and the quoted body. Read from the
// article file in its group folder.
#pragma once

#include <string>

#include "compose/OutgoingArticle.h"

class ArticleHeader;

class AnsweredArticle {
 public:
  // Reads `file` in the folder of `group`; raises the PLException family
  // ("Can not find news directory", "Can not find directory for
  // newsgroup", "Can not find article file").
  static AnsweredArticle Load(const std::string& group, const std::string& file);

  // The subject as written, "" without a Subject header.
  const std::string& Subject() const { return subject_; }
  // "Re: " in front, unless the subject starts with "Re:" already (or is
  // empty: then the follow-up's subject is left for the user).
  std::string FollowupSubject() const;
  // "References: <...>\n" (unfolded), or "" when the article has none.
  const std::string& ReferencesLine() const { return references_; }
  // "PARCH:msgid"; the file name when the attribute is missing.
  const std::string& MessageId() const { return messageId_; }
  // Every non-empty body line with ">" in front, and one "\n" at the end.
  const std::string& QuotedBody() const { return quoted_; }

  // Sets the draft's references and answered id for this article.
  void FillFollowup(ArticleDraft* draft) const;

 private:
  void TakeHeader(const ArticleHeader& header);
  void TakeBodyLine(const std::string& line);

  std::string subject_;
  std::string references_;
  std::string messageId_;
  std::string quoted_;
};
