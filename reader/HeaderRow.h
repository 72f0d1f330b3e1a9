// A row of the header list: an article's record, drawn in the read or the
// unread colour, selected in light blue.
#pragma once

#include "reader/RecordRow.h"

struct ArticleSummary;
class HeaderModel;

class HeaderRow : public RecordRow {
 public:
  HeaderRow(uint32 level, bool hasAnswers, ArticleSummary* record, const HeaderModel* model);

  ArticleSummary& Record() const { return *record_; }

  std::string CellText(int column) const override;
  rgb_color TextColour() const override;
  rgb_color SelectedColour() const override;

 private:
  ArticleSummary* record_;
  const HeaderModel* model_;
};
