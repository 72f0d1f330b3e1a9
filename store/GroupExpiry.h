// SPDX-License-Identifier: GPL-3.0-or-later
// Expiry: the article files of a group that the user has read and that are
// older than a number of days are removed, so that a folder stops growing.
// Only what the user asked for goes: never an unread, pending or sent
// article, never anything but a plain file directly in a group folder (a
// link is never followed), never the outbox. The age is the file's
// modification time: when its header arrived, or its body after that.
// Nothing runs this on its own.
#pragma once

#include <string>

#include "kit/storage/Directory.h"

class GroupExpiry {
 public:
  static constexpr int32 kDefaultDays = 90;

  struct Result {
    size_t articles = 0;
    uint64 bytes = 0;
    // B_OK, B_BAD_VALUE for no group, or the first removal that failed.
    status_t status = B_OK;
  };

  // `news` is the news folder; the object keeps a copy of its own.
  GroupExpiry(const BDirectory& news, const std::string& group);

  // What Remove would take at `now` (seconds since the epoch); nothing is
  // removed. `days` of 0 takes every read article.
  Result Preview(int32 days, int64 now) const;
  // Removes it. A file that went meanwhile is no failure.
  Result Remove(int32 days, int64 now) const;

  // "340 KiB", "12 bytes", "3.4 MiB".
  static std::string SizeText(uint64 bytes);
  // "Removed 12 articles (340 KiB) from comp.lang.c".
  static std::string Summary(const std::string& where, const Result& result);

 private:
  Result Run(int32 days, int64 now, bool remove) const;

  BDirectory news_;
  std::string group_;
};
