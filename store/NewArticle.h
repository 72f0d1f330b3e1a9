// SPDX-License-Identifier: GPL-3.0-or-later
// A new article file as a header fetch writes it: the header lines as its
// content and every attribute the lists read, through the one descriptor
// of a staged file that goes into place when complete. The values are
// worked out when the article is made (on the caller's thread), so that
// storing writes each attribute once and looks nothing up on disk in the
// usual case.
#pragma once

#include <optional>
#include <string>

#include "kit/messaging/SupportDefs.h"

class BDirectory;
class GroupScorer;
class StagedFile;

class NewArticle {
 public:
  // `id` without its angle brackets; `headers` the lines of the header
  // block, each ending in "\n"; `fetched` when they arrived (seconds).
  // `bytes` is the article's size where the server's overview gave it.
  // With a scorer, the article is scored here, once, whichever command
  // brought its header: the score is stored with it, and an article at or
  // below the kill level is stored as read.
  NewArticle(std::string group, int32 number, std::string id, std::string headers, int64 fetched,
             const GroupScorer* scorer = nullptr, std::optional<int32> bytes = std::nullopt);

  // Stores the article under `name` in `folder`. B_OK when it is stored or
  // was already (an article met again keeps its file: its body, state and
  // location stay, and it takes the number the server gives it now); a
  // file left without number or message-id by an earlier version is
  // replaced; a name that holds another message-id's article leaves this
  // one the twin name (article_name). Otherwise the failing step's status,
  // and nothing of the article is left.
  // `isNew`, when given, says whether a file was made for it.
  status_t Store(const BDirectory& folder, const std::string& name, bool* isNew = nullptr) const;

  const std::string& Headers() const { return headers_; }
  int32 Score() const { return score_; }
  bool Killed() const { return killed_; }

 private:
  void ReadFields(const GroupScorer* scorer);
  status_t Write(class NewsFile* file) const;
  status_t WriteFieldAttributes(NewsFile* file) const;
  enum class Taken { kThisArticle, kOtherArticle, kBroken };
  status_t Place(StagedFile* staged, const BDirectory& folder, const std::string& name) const;
  Taken Holder(const BDirectory& folder, const std::string& name) const;
  void KeepNumber(const BDirectory& folder, const std::string& name) const;

  std::string group_;
  int32 number_;
  std::string id_;
  std::string headers_;
  int64 fetched_;
  // Worked out from the header lines: the list's cells.
  std::optional<std::string> subject_;
  std::optional<std::string> from_;
  std::optional<std::string> date_;
  std::optional<int64> when_;
  std::optional<int32> lines_;
  std::optional<int32> bytes_;
  int32 score_ = 0;
  bool killed_ = false;
};
