#include "reader/HeaderRow.h"

#include "attachments/BinarySet.h"
#include "kit/interface/ColorMix.h"
#include "reader/ArticleSummary.h"
#include "reader/HeaderModel.h"
#include "reader/ReaderColours.h"
#include "reader/ReaderLayout.h"

using namespace reader_layout;

HeaderRow::HeaderRow(uint32 level, bool hasAnswers, ArticleSummary* record, const HeaderModel* model)
    : RecordRow(level, hasAnswers, true), record_(record), model_(model) {}

void HeaderRow::Place(uint32 level, bool hasAnswers) {
  SetOutlineLevel(level);
  SetSuperItem(hasAnswers);
}

std::string HeaderRow::CellText(int column) const {
  switch (column) {
    case kLinesCell: return record_->LinesCell();
    case kSubjectCell: return std::string(record_->subject);
    case kAuthorCell: return std::string(record_->author);
    case kDateCell: return record_->DateCell(model_->Now());
    case kScoreCell: return record_->score == 0 ? "" : std::to_string(record_->score);
    case kStatusCell:
      return model_->IsWatched(*record_)  ? kWatchedStatus
             : model_->IsKilled(*record_) ? kKilledStatus
                                          : "";
    default: return "";
  }
}

rgb_color HeaderRow::TextColour() const {
  reader_colours::Palette palette = reader_colours::Current();
  rgb_color colour = palette.text;
  switch (record_->state) {
    case ArticleSummary::State::kRead: colour = reader_colours::Read(palette); break;
    case ArticleSummary::State::kUnread:
    case ArticleSummary::State::kOther: colour = reader_colours::Unread(palette); break;
    case ArticleSummary::State::kUnreadable: break;
  }
  if (!IsSelected()) return colour;
  bool dimmed = record_->state == ArticleSummary::State::kRead;
  return reader_colours::OnSelection(colour, palette, dimmed ? kDimmedContrast : kReadableContrast);
}

rgb_color HeaderRow::SelectedColour() const { return reader_colours::Selection(reader_colours::Current()); }

BinaryRow::BinaryRow(uint32 level, bool hasAnswers, ArticleSummary* lead, const HeaderModel* model,
                     const BinarySet* binary)
    : HeaderRow(level, hasAnswers, lead, model), binary_(binary) {}

std::string BinaryRow::CellText(int column) const {
  return column == kSubjectCell ? binary_->Label() : HeaderRow::CellText(column);
}

bool HeaderRow::Bold() const { return model_->IsWatched(*record_); }
