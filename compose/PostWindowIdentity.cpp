// SPDX-License-Identifier: GPL-3.0-or-later
// The compose window's identity (chosen for the groups, or by the writer
// in the drop-down), its signature in the body, and the line that says
// where the article goes.
#include <algorithm>

#include "compose/PostWindow.h"
#include "compose/PostingPlan.h"
#include "core/PLException.h"
#include "kit/interface/MMenuField.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/MTextControl.h"
#include "kit/interface/MTextView.h"

namespace {

std::string Shown(const Identity& identity) {
  std::string shown = identity.name.empty() && identity.email.empty()
                          ? PostWindow::tr("(no name and address yet: set them under Preferences)").toStdString()
                          : identity.name + " <" + identity.email + ">";
  return identity.label.empty() ? shown : shown + " (" + identity.label + ")";
}

// "-- " on a line of its own, then the signature, ending in a line end.
std::string SignatureBlock(const std::string& signature) {
  if (signature.empty()) return "";
  std::string block = "-- \n" + signature;
  if (block.back() != '\n') block += "\n";
  return block;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

void PostWindow::FillIdentities(const std::optional<std::string>& label) {
  identities_ = identities::LoadAll();
  const Identity* chosen = &identities::Choose(identities_, newsgroups_->Text());
  if (label) {
    auto named = std::find_if(identities_.begin(), identities_.end(), [&](const Identity& identity) {
      return identities::IsDefault(*label) ? identity.label.empty() : identity.label == *label;
    });
    if (named != identities_.end()) chosen = &*named;
  }
  chosen_ = size_t(chosen - identities_.data());
  // An identity a draft names was chosen before; the groups do not change it.
  choiceIsUsers_ = label.has_value();
  identity_->RemoveItems();
  for (const Identity& identity : identities_) identity_->AddItem(Shown(identity));
  identity_->Select(int32(chosen_));
}

const Identity& PostWindow::CurrentIdentity() const { return identities_.at(chosen_); }

void PostWindow::ChooseIdentity(BMessage* message) {
  int32 index = message->GetInt32("index", -1);
  if (index < 0 || size_t(index) >= identities_.size()) return;
  choiceIsUsers_ = true;
  if (size_t(index) == chosen_) return;
  UseIdentity(size_t(index), kBelowText);
  DraftChanged();
}

// Until the writer picks one, the identity follows the groups typed.
void PostWindow::NewsgroupsChanged() {
  ShowWhereItGoes();
  if (choiceIsUsers_) return;
  size_t best = size_t(&identities::Choose(identities_, newsgroups_->Text()) - identities_.data());
  if (best != chosen_) UseIdentity(best, kBelowText);
}

void PostWindow::UseIdentity(size_t index, SignaturePlace place) {
  chosen_ = index;
  identity_->Select(int32(index));
  std::string problem;
  std::string signature = identities::SignatureOf(CurrentIdentity(), &problem);
  if (!problem.empty()) Note(problem);
  PutSignature(signature, place);
  CheckSpelling();
}

// The signature the window put in gives way to the next identity's; one
// the writer changed, or wrote in, stays as it is.
void PostWindow::PutSignature(const std::string& signature, SignaturePlace place) {
  std::string block = SignatureBlock(signature);
  std::string text = body_->Text();
  int32 length = int32(text.size());
  if (!signatureShown_.empty()) {
    if (!EndsWith(text, signatureShown_)) return;
    body_->Replace(length - int32(signatureShown_.size()), length, block);
    signatureShown_ = block;
    return;
  }
  if (block.empty() || place == kNoSignature || OutgoingArticle::HasSignature(text)) return;
  std::string lead = text.empty() || text.back() == '\n' ? "" : "\n";
  if (place == kAfterEmptyLine) lead += "\n";
  int32 start = 0, end = 0;
  body_->GetSelection(&start, &end);
  body_->Replace(length, length, lead + block);
  body_->Select(start, end);
  signatureShown_ = block;
}

void PostWindow::ShowWhereItGoes() {
  try {
    PostingPlan plan = PlanPosting(newsgroups_->Text(), fromGroup_);
    if (std::string refusal = plan.Refusal(); !refusal.empty()) {
      where_->SetText(refusal);
      return;
    }
    std::string text = tr("Goes to %1").arg(QString::fromStdString(plan.server)).toStdString();
    // A subscribed group gives the server when there is one.
    bool subscribed = std::any_of(plan.groups.begin(), plan.groups.end(),
                                  [](const GroupStanding& standing) { return standing.kind == GroupStanding::kSubscribed; });
    auto giver = std::find_if(plan.groups.begin(), plan.groups.end(),
                              [](const GroupStanding& standing) { return standing.kind == GroupStanding::kListed; });
    if (!subscribed && giver != plan.groups.end() && giver->server == plan.server)
      text = tr("Goes to %1, whose group list names %2 (not subscribed)")
                 .arg(QString::fromStdString(plan.server), QString::fromStdString(giver->group))
                 .toStdString();
    for (const std::string& note : {plan.Note(), plan.Unchecked()})
      if (!note.empty()) text += ". " + note;
    where_->SetText(text);
  } catch (const PLException& error) {
    where_->SetText(error.Message());
  }
}
