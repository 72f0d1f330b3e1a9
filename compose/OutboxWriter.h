// Writes one outgoing article file into the outbox: a name that is not
// taken yet, the attributes in their fixed order, then the content. A file
// that could not be written whole is removed again, so that no half
// article waits in the outbox as "pending".
#pragma once

#include <string>

#include "kit/storage/Directory.h"
#include "store/NewsFile.h"

struct OutgoingAttributes {
  std::string msgid;
  std::string from;
  std::string subject;
  std::string newsgroup;
  std::string date;
  int32 lines = 0;
  std::string postServer;
};

class OutboxWriter {
 public:
  // Room kept in a name for the suffix that makes it unique ("-9999").
  static constexpr size_t kSuffixRoom = 5;
  static constexpr int kMaxTries = 9999;

  explicit OutboxWriter(const BDirectory& outbox);
  ~OutboxWriter();
  OutboxWriter(const OutboxWriter&) = delete;
  OutboxWriter& operator=(const OutboxWriter&) = delete;

  // Creates `base`, or "base-2", "base-3", ... when taken; never opens an
  // existing file. Raises PLFileError "Could not save article to disk".
  void Create(const std::string& base);
  const std::string& Name() const { return name_; }

  void WriteAttributes(const OutgoingAttributes& attributes);
  // Writes the header block and the body and closes the file; the file is
  // kept from then on.
  void WriteContent(const std::string& header, const std::string& body);

 private:
  void Check(bool ok);
  void Discard();

  BDirectory outbox_;
  NewsFile file_;
  std::string name_;
  bool finished_ = false;
};
