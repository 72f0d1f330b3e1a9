// The store's side of a body fetch: what the stored files say of the
// articles asked for (a body here already is not asked for again), and
// each article that comes written beside its file and put in its place
// only when whole, with the stored file's attributes (StagedArticle): the
// file is always the old one or the whole new one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/messaging/SupportDefs.h"
#include "kit/storage/Directory.h"

class StagedArticle;

class BodySink {
 public:
  struct Stored {
    // B_OK, or why the file can't be used (it is then left alone).
    status_t status = B_OK;
    bool hasBody = false;
    // The stored message-id, "" for none.
    std::string id;
  };

  explicit BodySink(const BDirectory& folder);
  ~BodySink();
  BodySink(const BodySink&) = delete;
  BodySink& operator=(const BodySink&) = delete;

  Stored Look(const std::string& file) const;

  // An article for `file` begins; what came before and was not committed
  // is dropped.
  void Begin(const std::string& file);
  // More of its text: the header block, the empty line, the body lines.
  void Append(std::string_view text);
  // It came whole: it replaces the stored file. `bodyLines` becomes the
  // line count where none is stored. Nothing changes on failure.
  status_t Commit(int32 bodyLines);
  // It did not come whole: the stored file stays as it was.
  void Discard();

 private:
  BDirectory folder_;
  std::unique_ptr<StagedArticle> article_;
};
