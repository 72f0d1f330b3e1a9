// SPDX-License-Identifier: GPL-3.0-or-later
// How a server lays out its overview lines (LIST OVERVIEW.FMT), and what
// one line of an OVER reply says about its article: the number, the
// message-id, and the header lines an article file is written with. Pure:
// lines in, values out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/messaging/SupportDefs.h"

class OverviewFormat {
 public:
  // The order RFC 3977 prescribes: Subject, From, Date, Message-ID,
  // References, :bytes, :lines.
  OverviewFormat();
  // From the lines of a LIST OVERVIEW.FMT reply ("Subject:", ":lines",
  // "Xref:full" ...), in their order. A list that names none of the
  // fields an article file needs gives the standard order.
  static OverviewFormat FromList(const std::vector<std::string>& lines);

  struct Article {
    int64 number = 0;
    // The Message-ID field as it came, with its brackets; "" when empty.
    std::string messageId;
    // "Subject: ...\n" and so on, in the order of the format: the fields
    // a header list and threading read, each on one line.
    std::string headers;
    // The article's size, from ":bytes"; nothing when the line has none.
    std::optional<int32> bytes;
  };
  // One overview line without its line end; nothing when it does not start
  // with an article number.
  std::optional<Article> Parse(std::string_view line) const;

  // The header names kept, in order, with "Lines" for ":lines" ("" for a
  // field that is skipped); for tests and the log.
  std::vector<std::string> Names() const;

 private:
  struct Field {
    // The header name an article file gets; "" for a field left out.
    std::string name;
    // The value starts with "Name:" (the ":full" fields after the first seven).
    bool full = false;
    // The article's size (":bytes", or "Bytes:" as older servers list it).
    bool bytes = false;
  };

  static Field FieldOf(std::string_view entry);
  static std::string Clean(std::string_view value);
  static std::string_view WithoutName(std::string_view value, std::string_view name);

  std::vector<Field> fields_;
};
