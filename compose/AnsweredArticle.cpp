#include "compose/AnsweredArticle.h"

#include "app/PLException.h"
#include "store/ArticleHeader.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "store/SafeName.h"


AnsweredArticle AnsweredArticle::Load(const std::string& group, const std::string& file) {
  BDirectory news = alldirs->News();
  if (news.InitCheck() != B_OK) throw PLDirectoryError("Can not find news directory");
  if (!GroupFolder(news, group).Exists()) throw PLDirectoryError("Can not find directory for newsgroup");
  BDirectory folder(&news, group.c_str());
  NewsFile article;
  if (IsSafeName(file)) article.SetTo(&folder, file.c_str(), B_READ_ONLY);
  if (article.InitCheck() != B_OK) throw PLFileError("Can not find article file");

  AnsweredArticle answered;
  char id[NewsFile::kTextSize];
  answered.messageId_ = article.GetMsgID(id, sizeof id) > 0 ? std::string(id) : file;
  ArticleHeader header;
  std::string line;
  while (article.ReadLine(&line)) {
    if (header.Ended()) answered.TakeBodyLine(line);
    else header.AddLine(line);
  }
  answered.TakeHeader(header);
  answered.quoted_ += "\n";
  return answered;
}

std::string AnsweredArticle::FollowupSubject() const {
  if (subject_.empty() || subject_.compare(0, 3, "Re:") == 0) return subject_;
  return "Re: " + subject_;
}

void AnsweredArticle::FillFollowup(ArticleDraft* draft) const {
  draft->references = references_;
  draft->answeredId = messageId_;
}

void AnsweredArticle::TakeHeader(const ArticleHeader& header) {
  subject_ = header.ValueOr("Subject", "");
  std::string references = header.ValueOr("References", "");
  if (!references.empty()) references_ = "References: " + references + "\n";
}

void AnsweredArticle::TakeBodyLine(const std::string& line) {
  quoted_ += line.empty() ? "\n" : ">" + line + "\n";
}
