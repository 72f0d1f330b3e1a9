// A new article file as a header fetch writes it: the header lines as its
// content and every attribute the lists read, through the one descriptor
// of a staged file that is renamed into place when complete. The values
// are worked out before anything is written, so each attribute is written
// once and nothing is looked up on disk in the usual case.
#pragma once

#include <string>

#include "kit/messaging/SupportDefs.h"

class BDirectory;

class NewArticle {
 public:
  // `id` without its angle brackets; `headers` the lines of the header
  // block, each ending in "\n"; `fetched` when they arrived (seconds).
  NewArticle(std::string group, int32 number, std::string id, std::string headers, int64 fetched);

  // Stores the article under `name` in `folder`. B_OK when it is stored or
  // was already (an article met again keeps its file: its body, state and
  // location stay); a file left without number or message-id by an earlier
  // version is replaced. Otherwise the failing step's status, and nothing
  // of the article is left.
  status_t Store(const BDirectory& folder, const std::string& name) const;

  const std::string& Headers() const { return headers_; }

 private:
  status_t Write(class NewsFile* file) const;
  status_t WriteFieldAttributes(NewsFile* file) const;
  static bool HoldsBrokenArticle(const BDirectory& folder, const std::string& name);

  std::string group_;
  int32 number_;
  std::string id_;
  std::string headers_;
  int64 fetched_;
};
