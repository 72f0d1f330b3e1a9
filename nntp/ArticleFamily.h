// SPDX-License-Identifier: GPL-3.0-or-later
// The article of each body asked for, from any RFC 3977 server: ARTICLE by
// the stored message-id (so that a server that renumbered still gives the
// right one), by number where none is stored. A server that knows no
// ARTICLE (500, 501) is asked HEAD and BODY, and one that can't find the
// message-id (430) is asked by number in the group: the article is marked
// to be asked again that way, in a later run. Each article that came goes
// to the body sink, which puts it in place of the stored header block once
// whole. A refusal, another article than the one asked for, or one that
// can't be stored is said and the next one goes on; a lost connection, or
// a disk that takes no more, ends them all, with the reason in the Step
// for the caller to say.
#pragma once

#include <functional>
#include <map>
#include <set>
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
  // How it is asked for: by number, and with HEAD and BODY instead of
  // ARTICLE.
  bool byNumber = false;
  bool headAndBody = false;
  // The way it was asked for was refused, and another is to be tried.
  bool again = false;
  // The server answered ARTICLE for it with more than "unknown".
  bool articleKnown = false;
  // The first refusal about the article itself (not about the command),
  // said when no way brings it.
  std::string refusal;
};

class ArticleFamily : public PipelineFamily {
 public:
  // The keys are the places of `articles`, from 0. `done` counts the
  // articles dealt with, over every run of one request; `total` is how many
  // it asked for.
  ArticleFamily(Channel& channel, BodySink& sink, std::vector<BodyRequest*> articles, const std::string& group,
                const ReplyLimits& limits, std::function<void(const std::string&)> status, size_t total,
                size_t* done);

  // A stored id is asked for only when it can't change the command.
  static bool UsableId(const std::string& id);

  int64 First() const override { return 0; }
  bool Next(PipelineCommand* command) override;
  Step Handle(const PipelineCommand& command, const ServerLine& status, PipelineRun& run) override;
  size_t ReplyLimit() const override { return limits_.body; }

  const BodyRequest& At(int64 key) const { return *articles_[size_t(key)]; }
  // Waits for the articles still being put in place: Step::End where one
  // found the disk out of room.
  Step Settle();
  // The run ended as the disk took no more (full, over quota, read-only).
  bool OutOfRoom() const { return outOfRoom_; }

 private:
  enum Kind { kArticle, kHead, kBody };

  void ShowProgress(const BodyRequest& article);
  Step Refused(int64 key, Kind kind, const ServerLine& status);
  Step ReadHead(int64 key);
  // The article is put in place on the sink's store thread; its failure,
  // or one of an article before it, is taken at the next reply or Settle.
  Step Store(int64 key, const std::string* head);
  Step TakeFailures(const std::vector<BodySink::Failure>& failures);
  Step ReadPast(const BodyRequest& article);
  void Done() { ++*done_; }

  Channel& channel_;
  BodySink& sink_;
  std::vector<BodyRequest*> articles_;
  std::string group_;
  const ReplyLimits& limits_;
  std::function<void(const std::string&)> status_;
  size_t total_;
  size_t* done_;
  bool outOfRoom_ = false;
  size_t next_ = 0;
  // A HEAD was given; its BODY is next.
  bool bodyNext_ = false;
  // "Retrieving body N lines: " while a single body comes.
  std::string progress_;
  // Header blocks waiting for their BODY, and the articles whose HEAD
  // failed: the reply to their BODY is read past.
  std::map<int64, std::string> heads_;
  std::set<int64> headless_;
};
