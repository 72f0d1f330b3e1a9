// SPDX-License-Identifier: GPL-3.0-or-later
// Writes one outgoing article file into the outbox. Content and attributes
// go into a staged file first, which then takes a name that is not taken
// yet; so the file appears whole and "pending" in one step, and a write
// that fails leaves nothing for the next "send" to post.
#pragma once

#include <string>

#include "kit/storage/Directory.h"
#include "store/NewsFile.h"

struct OutgoingAttributes {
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

  // Writes the header block, the body and the attributes, state "pending",
  // and puts the file in place as `base`, or "base-2", "base-3", ... when
  // taken; an existing file is never replaced. The name is also the
  // file's message-id attribute. Raises PLFileError "Could not save
  // article to disk".
  std::string Write(const std::string& base, const OutgoingAttributes& attributes,
                    const std::string& header, const std::string& body);

 private:
  static void WriteContent(NewsFile* file, const std::string& header, const std::string& body);
  static void WriteAttributes(NewsFile* file, const OutgoingAttributes& attributes);
  static void Check(bool ok);

  BDirectory outbox_;
};
