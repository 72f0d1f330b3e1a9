// SPDX-License-Identifier: GPL-3.0-or-later
// The header block of an article, parsed as RFC 5322 says: a field name is
// matched without regard to case, its value starts after the colon and any
// blanks, and a folded field (continuation lines start with a blank) is
// unfolded into one value. Lines are fed one at a time, so a reader of a
// file or of a server's reply can parse while it reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ArticleHeader {
 public:
  struct Field {
    std::string name;   // as written, e.g. "Subject"
    std::string value;  // unfolded, without leading or trailing blanks
  };

  // Takes the next line, with or without its line end ("\n" or "\r\n").
  // The first empty line ends the block; it and every later line are
  // ignored. Returns false once the block has ended.
  bool AddLine(std::string_view line);
  bool Ended() const { return ended_; }

  // The value of the last field with this name, or nothing. The last field
  // fed may still grow while continuation lines follow it.
  std::optional<std::string> Value(std::string_view name) const;
  std::string ValueOr(std::string_view name, std::string_view fallback) const;

  // Every field in the order of the block; a later field of the same name
  // does not replace an earlier one here.
  std::vector<Field> Fields() const;

  // Parses the header block at the start of `text` (lines ending in "\n"
  // or "\r\n"), up to its first empty line.
  static ArticleHeader Parse(std::string_view text);

  // True when `a` and `b` name the same field.
  static bool SameName(std::string_view a, std::string_view b);

 private:
  struct RawField {
    std::string name;
    std::string raw;  // everything after the colon, unfolded
  };

  static std::string_view WithoutLineEnd(std::string_view line);
  static std::string Trimmed(std::string_view raw);
  void StartField(std::string_view line);

  std::vector<RawField> fields_;
  bool ended_ = false;
  // A continuation line belongs to the field before it only when that line
  // was a field; after a malformed line it is dropped.
  bool lastWasField_ = false;
};
