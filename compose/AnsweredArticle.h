// SPDX-License-Identifier: GPL-3.0-or-later
// What a follow-up takes from the article it answers: the subject, the
// groups, the References header, the message-id and the quoted text.
// Read from the article file in its group folder; header words and the
// body are decoded first.
#pragma once

#include <string>
#include <vector>

#include "compose/OutgoingArticle.h"

class ArticleHeader;

class AnsweredArticle {
 public:
  // Reads `file` in the folder of `group`; raises the PLException family
  // ("Can not find news directory", "Can not find directory for
  // newsgroup", "Can not find article file").
  static AnsweredArticle Load(const std::string& group, const std::string& file);

  // The subject decoded, "" without a Subject header.
  const std::string& Subject() const { return subject_; }
  // One "Re: " in front of the subject without the ones it has (in any
  // case); "" for an empty subject, which is left for the user.
  std::string FollowupSubject() const;
  // Where the follow-up goes: the "Followup-To:" groups when it names
  // some, else the "Newsgroups:"; "" when the article names none.
  const std::string& FollowupGroups() const { return groups_; }
  // The groups come from "Followup-To:".
  bool AsksForOtherGroups() const { return followupTo_; }
  // "Followup-To: poster": the author asks for answers by mail.
  bool AsksForMail() const { return toPoster_; }
  // The From address, "" when it has none.
  const std::string& FromAddress() const { return fromAddress_; }
  // The groups it was posted to ("Newsgroups:"), "" when it names none.
  const std::string& PostedGroups() const { return posted_; }
  // "Distribution: ..." for an article that goes as far as this one went
  // ("Distribution:"): nothing when it says nothing.
  std::vector<std::string> SameDistribution() const;
  // The body's text, decoded.
  const std::string& Text() const { return text_; }
  // Where a reply by mail goes: the Reply-To address, else the From one.
  const std::string& ReplyAddress() const { return replyAddress_; }
  // "References: <...>\n" (unfolded), or "" when the article has none.
  const std::string& ReferencesLine() const { return references_; }
  // "PARCH:msgid"; the file name when the attribute is missing.
  const std::string& MessageId() const { return messageId_; }
  // "NAME wrote:", then each line of the text before its signature with
  // "> " in front (">" before a quoted one; empty lines stay empty), and
  // one "\n" at the end.
  const std::string& QuotedBody() const { return quoted_; }

  // Sets the draft's references and answered id for this article.
  void FillFollowup(ArticleDraft* draft) const;
  // A follow-up written from the folder of `group`, which holds the
  // article: the subject with "Re: ", the groups it asks for (`group`
  // when it names none), its distribution, the references and the quote
  // as the body.
  ArticleDraft Followup(const std::string& group) const;

 private:
  void TakeHeader(const ArticleHeader& header);
  void TakeBody(const std::string& text);

  std::string subject_;
  std::string author_;
  std::string replyAddress_;
  std::string fromAddress_;
  std::string posted_;
  std::string distribution_;
  std::string text_;
  std::string groups_;
  bool followupTo_ = false;
  bool toPoster_ = false;
  std::string references_;
  std::string messageId_;
  std::string quoted_;
};
