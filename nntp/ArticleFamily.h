// ARTICLE for each body asked for: by the stored message-id, so that a
// server that renumbered still gives the right article, by number where
// none is stored. Each article goes to the body sink, which puts it in
// place of the stored header block when it came whole. A refusal, another
// article than the one asked for, or an article that can't be stored is
// said and the next one goes on; a lost connection ends them all, with
// the reason in the Step for the caller to say.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "nntp/PipelineDriver.h"
#include "nntp/ReplyLimits.h"
#include "store/BodySink.h"

// One article of a GET_BODY.
struct BodyRequest {
  int32 number = 0;
  std::string file;
  // The stored message-id; "" asks by number.
  std::string id;
  // False when the body is here already or the file can't be used.
  bool wanted = false;
};

class ArticleFamily : public PipelineFamily {
 public:
  // The keys are the places of `articles`, from 0.
  ArticleFamily(Channel& channel, BodySink& sink, std::vector<const BodyRequest*> articles, const std::string& group,
                const ReplyLimits& limits, std::function<void(const std::string&)> status);

  // A stored id is asked for only when it can't change the command.
  static bool UsableId(const std::string& id);

  int64 First() const override { return 0; }
  bool Next(PipelineCommand* command) override;
  Step Handle(const PipelineCommand& command, const ServerLine& status, PipelineRun& run) override;
  size_t ReplyLimit() const override { return limits_.body; }

  const BodyRequest& At(int64 key) const { return *articles_[size_t(key)]; }

 private:
  std::string Progress(const BodyRequest& article) const;
  Step Store(const BodyRequest& article, const std::string& progress);

  Channel& channel_;
  BodySink& sink_;
  std::vector<const BodyRequest*> articles_;
  std::string group_;
  const ReplyLimits& limits_;
  std::function<void(const std::string&)> status_;
  size_t next_ = 0;
  size_t done_ = 0;
};
