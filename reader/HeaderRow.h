// SPDX-License-Identifier: GPL-3.0-or-later
// A row of the header list: an article's record, drawn in the read or the
// unread colour, selected in the softened selection colour (ReaderColours.h);
// a watched article in bold with its mark in the Status column, a killed
// one (when shown) marked there.
#pragma once

#include "reader/ArticleSummary.h"
#include "reader/RecordRow.h"

struct BinarySet;

// What the Status cell tells of an article, so that nothing is told by
// colour alone: marks for watched or killed, unread or read, and a body
// that is stored, then one word; spoken, every one of them in words.
struct ArticleStatus {
  ArticleSummary::State state = ArticleSummary::State::kUnreadable;
  bool hasBody = false;
  bool watched = false;
  bool killed = false;

  // "\u2605\u25cf\u25a4 watched", "\u25cb read".
  std::string Cell() const;
  // "unread, body stored, watched".
  std::string Spoken() const;
};
class HeaderModel;

class HeaderRow : public RecordRow {
 public:
  HeaderRow(uint32 level, bool hasAnswers, ArticleSummary* record, const HeaderModel* model);

  ArticleSummary& Record() const { return *record_; }
  // The row's place in a list made again: its level and whether answers
  // follow it.
  void Place(uint32 level, bool hasAnswers);

  std::string CellText(int column) const override;
  std::string AccessibleText(int32 column) const override;
  ArticleStatus Status() const;
  rgb_color TextColour() const override;
  rgb_color SelectedColour() const override;
  // Watched articles stand out.
  bool Bold() const override;

 private:
  ArticleSummary* record_;
  const HeaderModel* model_;
};

// The row of a file posted in several articles: its subject cell says
// which parts are there ("name — 9 of 12 parts, missing 3, 7, 12"); the
// rest is its first part's.
class BinaryRow : public HeaderRow {
 public:
  BinaryRow(uint32 level, bool hasAnswers, ArticleSummary* lead, const HeaderModel* model, const BinarySet* binary);

  const BinarySet& Binary() const { return *binary_; }
  std::string CellText(int column) const override;

 private:
  const BinarySet* binary_;
};
