// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/HeaderRow.h"

#include <QCoreApplication>
#include <vector>

#include "attachments/BinarySet.h"
#include "kit/interface/ColorMix.h"
#include "reader/ArticleSummary.h"
#include "reader/HeaderModel.h"
#include "reader/ReaderColours.h"
#include "reader/ReaderLayout.h"

using namespace reader_layout;

// Answers what the header list asks of a row: cell texts, spoken text, colours and boldness. A row
// copies nothing; each answer is read afresh from the record and from the model's time and score
// levels, so both must outlive the row, and a changed record or level shows at the next drawing.
// Status() gathers the facts into an ArticleStatus, which puts them as marks or as words.
// BinaryRow changes the subject cell alone.
HeaderRow::HeaderRow(uint32 level, bool hasAnswers, ArticleSummary* record, const HeaderModel* model)
    : RecordRow(level, hasAnswers, true), record_(record), model_(model) {}

// The record and the model stay as the constructor set them, so a kept row can move in the outline
// but cannot come to stand for another article.
void HeaderRow::Place(uint32 level, bool hasAnswers) {
  SetOutlineLevel(level);
  SetSuperItem(hasAnswers);
}

// A column without a case here gives an empty text.
std::string HeaderRow::CellText(int column) const {
  switch (column) {
    case kLinesCell: return record_->LinesCell();
    case kSubjectCell: return std::string(record_->subject);
    case kAuthorCell: return std::string(record_->author);
    case kDateCell: return record_->DateCell(model_->Now());
    // A score of 0 leaves the cell blank, so that only scored articles show a number; -50 shows as
    // "-50".
    case kScoreCell: return record_->score == 0 ? "" : std::to_string(record_->score);
    case kStatusCell: return Status().Cell();
    default: return "";
  }
}

// The Status cell's marks are symbols, so that one column is told in words instead.
std::string HeaderRow::AccessibleText(int32 column) const {
  return column == kStatusCell ? Status().Spoken() : CellText(int(column));
}

ArticleStatus HeaderRow::Status() const {
  ArticleStatus status;
  status.state = record_->state;
  status.hasBody = record_->hasBody;
  status.watched = model_->IsWatched(*record_);
  // Watched wins where the levels overlap: with kill at 10 and watch at 5, a score of 7 meets both
  // and is shown as watched only.
  status.killed = !status.watched && model_->IsKilled(*record_);
  return status;
}

namespace {
// kOther counts as unread; kUnreadable is neither read nor unread.
bool Unread(ArticleSummary::State state) {
  return state == ArticleSummary::State::kUnread || state == ArticleSummary::State::kOther;
}

std::string Translated(const char* text) { return QCoreApplication::translate("HeaderRow", text).toStdString(); }
}  // namespace

// The marks add up, but only one word follows, the first that holds in the order below: a watched,
// read article with its body gets three marks and "watched".
std::string ArticleStatus::Cell() const {
  std::string marks;
  if (watched) marks += "\u2605";
  if (killed) marks += "\u2715";
  if (Unread(state)) marks += "\u25cf";
  if (state == ArticleSummary::State::kRead) marks += "\u25cb";
  if (hasBody) marks += "\u25a4";
  const char* word = watched                                 ? QT_TRANSLATE_NOOP("HeaderRow", "watched")
                     : killed                                ? QT_TRANSLATE_NOOP("HeaderRow", "killed")
                     : Unread(state)                         ? QT_TRANSLATE_NOOP("HeaderRow", "unread")
                     : state == ArticleSummary::State::kRead ? QT_TRANSLATE_NOOP("HeaderRow", "read")
                                                             : nullptr;
  // An unreadable article, neither watched nor killed, has no word: its cell is the body mark
  // alone, or empty.
  if (!word) return marks;
  return marks.empty() ? Translated(word) : marks + " " + Translated(word);
}

// The body is mentioned either way, so the text is not empty even for an unreadable article.
std::string ArticleStatus::Spoken() const {
  std::vector<std::string> words;
  if (Unread(state)) words.push_back(Translated(QT_TRANSLATE_NOOP("HeaderRow", "unread")));
  if (state == ArticleSummary::State::kRead) words.push_back(Translated(QT_TRANSLATE_NOOP("HeaderRow", "read")));
  words.push_back(hasBody ? Translated(QT_TRANSLATE_NOOP("HeaderRow", "body stored"))
                          : Translated(QT_TRANSLATE_NOOP("HeaderRow", "body not fetched")));
  if (watched) words.push_back(Translated(QT_TRANSLATE_NOOP("HeaderRow", "watched")));
  if (killed) words.push_back(Translated(QT_TRANSLATE_NOOP("HeaderRow", "killed")));
  std::string spoken;
  for (const std::string& word : words) spoken += (spoken.empty() ? "" : ", ") + word;
  return spoken;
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
  // A read article asks for the lower contrast setting, so that read and unread can still be told
  // apart in a selected row.
  bool dimmed = record_->state == ArticleSummary::State::kRead;
  return reader_colours::OnSelection(colour, palette, dimmed ? kDimmedContrast : kReadableContrast);
}

rgb_color HeaderRow::SelectedColour() const { return reader_colours::Selection(reader_colours::Current()); }

BinaryRow::BinaryRow(uint32 level, bool hasAnswers, ArticleSummary* lead, const HeaderModel* model,
                     const BinarySet* binary)
    : HeaderRow(level, hasAnswers, lead, model), binary_(binary) {}

// AccessibleText calls this override for the subject, so the label is spoken as well as drawn.
std::string BinaryRow::CellText(int column) const {
  return column == kSubjectCell ? binary_->Label() : HeaderRow::CellText(column);
}

// Asked of the model each time, so a moved watch level needs no new row.
bool HeaderRow::Bold() const { return model_->IsWatched(*record_); }
