#include "store/BodySink.h"

#include "store/NewsFile.h"
#include "store/SafeName.h"
#include "store/StagedArticle.h"

BodySink::BodySink(const BDirectory& folder) : folder_(folder) {}

BodySink::~BodySink() = default;

BodySink::Stored BodySink::Look(const std::string& file) const {
  Stored stored;
  NewsFile article;
  stored.status = IsSafeName(file) ? article.SetTo(&folder_, file.c_str(), B_READ_ONLY) : B_BAD_VALUE;
  if (stored.status != B_OK) return stored;
  stored.hasBody = article.HasBody();
  stored.id = article.MsgID();
  return stored;
}

void BodySink::Begin(const std::string& file) { article_ = std::make_unique<StagedArticle>(folder_, file); }

void BodySink::Append(std::string_view text) {
  if (article_) article_->Append(text);
}

status_t BodySink::Commit(int32 bodyLines) {
  if (!article_) return B_NO_INIT;
  status_t status = article_->Commit(bodyLines);
  article_.reset();
  return status;
}

void BodySink::Discard() {
  if (article_) article_->Discard();
  article_.reset();
}
