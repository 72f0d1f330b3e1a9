// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/ScoreWindow.h"

#include <cstring>

#include "core/PLException.h"
#include "kit/interface/Layout.h"
#include "kit/interface/MButton.h"
#include "kit/interface/MMenuField.h"
#include "kit/interface/MTextControl.h"
#include "reader/ReaderLayout.h"
#include "store/score/RuleText.h"
#include "store/score/ScoreFile.h"
#include "store/score/ScoreRules.h"

namespace {
// Builds the form for one score rule and writes the rule when asked. The constructor fills the
// fields from the article; MessageReceived then sends a header choice to ShowFieldText and the add
// button to AddRule. AddRule turns the fields into a line, parses it as a trial, adds it to the
// score file, and only then tells the owner and asks the window to quit.
const BRect kFrame(200, 200, 720, 420);
constexpr uint32 kFieldChosen = FourCC("sfld"), kAdd = FourCC("sadd");
constexpr float kDivider = 170;

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  size_t last = text.find_last_not_of(" \t");
  // For " a b " first is 1 and last is 3, so three characters are kept. A text of blanks alone has
  // no first and gives an empty string.
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}
}  // namespace

ScoreWindow::ScoreWindow(const std::string& group, const std::string& subject, const std::string& address,
                         const BMessenger& owner)
    : MWindow(kFrame, tr(kTitle).toStdString().c_str(), B_TITLED_WINDOW, 0),
      group_(group),
      subject_(subject),
      address_(address),
      owner_(owner),
      field_(new MMenuField(tr("Header").toStdString().c_str(), new BMessage(kFieldChosen))),
      match_(new MMenuField(tr("Match").toStdString().c_str())),
      text_(new MTextControl(tr("Text").toStdString().c_str())),
      groups_(new MTextControl(tr("Groups").toStdString().c_str(), group.c_str())),
      score_(new MTextControl(tr("Score (+N, -N or =N)").toStdString().c_str(), kDefaultScore)),
      until_(new MTextControl(tr("Until (YYYY-MM-DD, may stay empty)").toStdString().c_str())),
      add_(new MButton(tr("Add rule").toStdString().c_str(), new BMessage(kAdd))),
      cancel_(new MButton(tr("Cancel").toStdString().c_str(), new BMessage(B_QUIT_REQUESTED))) {
  for (const char* field : kFields) field_->AddItem(field);
  for (const char* match : kMatches) match_->AddItem(match);
  field_->Select(0);
  match_->Select(0);
  for (MTextControl* control : {text_, groups_, score_, until_}) control->SetDivider(kDivider);
  for (MMenuField* choice : {field_, match_}) choice->SetDivider(kDivider);
  add_->setDefault(true);
  // Reads the selected header, so it has to come after the Select calls above.
  ShowFieldText();
  AddChild(MBorder(VGroup({field_, match_, text_, groups_, score_, until_, Space(), HGroup({Space(), cancel_, add_})}),
                   M_NO_BORDER, 10));
}

void ScoreWindow::MessageReceived(BMessage* message) {
  switch (message->what) {
    case kFieldChosen: ShowFieldText(); break;
    case kAdd: AddRule(); break;
    default: MWindow::MessageReceived(message); break;
  }
}

// The author's address rather than the name: a name is shared, an
// address rarely.
void ScoreWindow::ShowFieldText() {
  // The test is on the item's label, so it depends on kFields spelling "From" exactly so. Each
  // choice of a header overwrites what was typed in the text field.
  bool from = field_->ItemAt(field_->Selected()) == "From";
  text_->SetText(from ? address_ : subject_);
}

void ScoreWindow::AddRule() {
  try {
    std::string groups = Trimmed(groups_->Text());
    if (groups.empty()) throw PLError(tr("Name the groups the rule is for (* for every group)").toStdString());
    // Score and date are trimmed; the match text is passed on exactly as typed.
    std::string line = rule_text::Rule(Trimmed(score_->Text()), field_->ItemAt(field_->Selected()),
                                       match_->ItemAt(match_->Selected()), text_->Text(), Trimmed(until_->Text()));
    // Read back as the file will be, section and all.
    ScoreRules check = ScoreRules::Parse("[" + groups + "]\n" + line + "\n");
    // Only the first problem is shown. Throwing here leaves the score file untouched and the
    // window open with its entries.
    if (!check.Problems().empty())
      throw PLError(
          tr("This rule can't be used: %1").arg(QString::fromStdString(check.Problems().front().reason)).toStdString());
    ScoreFile file = ScoreFile::OfSettings();
    // strerror takes a positive error number, hence the minus sign on the status.
    if (status_t status = file.Add(groups, {line}, ""); status != B_OK)
      throw PLFileError(tr("The rule could not be written to %1 (%2)")
                            .arg(QString::fromStdString(file.Path()), QString::fromUtf8(std::strerror(-status)))
                            .toStdString());
    BMessage changed(reader_layout::kRulesChanged);
    changed.AddString("group", group_);
    owner_.SendMessage(changed);
    // Posted rather than called, so the quit is handled after this message is done with.
    PostMessage(B_QUIT_REQUESTED);
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}
