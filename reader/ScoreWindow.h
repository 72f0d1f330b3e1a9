// SPDX-License-Identifier: GPL-3.0-or-later
// "Score...": a small window that writes one score rule for the article
// it was opened on. It comes with the article's subject, its author's
// address and its group filled in; choosing the header puts that
// header's text in the field. "Add rule" checks the line as the score
// file reads it, adds it under the groups named, tells the main window
// (which rescores the group) and closes.
#pragma once

#include <QCoreApplication>

#include <string>

#include "kit/interface/MWindow.h"
#include "kit/messaging/Messenger.h"

class MButton;
class MMenuField;
class MTextControl;

class ScoreWindow : public MWindow {
  Q_DECLARE_TR_FUNCTIONS(ScoreWindow)

 public:
  static constexpr const char* kTitle = QT_TRANSLATE_NOOP("ScoreWindow", "Score");
  // The headers offered, in order, and the matches.
  static constexpr const char* kFields[] = {"Subject", "From"};
  static constexpr const char* kMatches[] = {"contains", "is", "word", "regex"};
  static constexpr const char* kDefaultScore = "-100";

  // `owner` hears kRulesChanged with the group once the rule is written.
  ScoreWindow(const std::string& group, const std::string& subject, const std::string& address,
              const BMessenger& owner);

  void MessageReceived(BMessage* message) override;

  MMenuField* FieldChoice() const { return field_; }
  MMenuField* MatchChoice() const { return match_; }
  MTextControl* TextField() const { return text_; }
  MTextControl* GroupsField() const { return groups_; }
  MTextControl* ScoreField() const { return score_; }
  MTextControl* UntilField() const { return until_; }
  MButton* AddButton() const { return add_; }
  MButton* CancelButton() const { return cancel_; }

 private:
  void ShowFieldText();
  void AddRule();

  std::string group_;
  std::string subject_;
  std::string address_;
  BMessenger owner_;
  MMenuField* field_;
  MMenuField* match_;
  MTextControl* text_;
  MTextControl* groups_;
  MTextControl* score_;
  MTextControl* until_;
  MButton* add_;
  MButton* cancel_;
};
