// SPDX-License-Identifier: GPL-3.0-or-later
// The compose window's helpers for the body: the writer's own editor and
// spell checking as one types.
#include <set>

#include "compose/ExternalEditor.h"
#include "compose/PostWindow.h"
#include "compose/Speller.h"
#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/MTextView.h"
#include "kit/interface/TextSpeller.h"
#include "kit/support/Clock.h"

namespace {

// An editor that ends this soon without a change most likely handed the
// file to a window of its own that is open already.
constexpr bigtime_t kAtOnce = 1'000'000;

class ArticleSpeller : public TextSpeller {
 public:
  explicit ArticleSpeller(std::unique_ptr<Speller> speller) : speller_(std::move(speller)) {}
  bool ChecksLine(const std::string& line, int* state) const override { return Speller::ChecksLine(line, state); }
  bool IsCorrect(const std::string& word) override { return speller_->IsCorrect(word); }
  std::vector<std::string> Suggestions(const std::string& word) override { return speller_->Suggestions(word); }
  void AddToDictionary(const std::string& word) override { speller_->AddToDictionary(word); }

 private:
  std::unique_ptr<Speller> speller_;
};

// Why spelling is not checked is said once a run, not in every window.
bool FirstTime(const std::string& why) {
  static std::set<std::string> said;
  return said.insert(why).second;
}

}  // namespace

void PostWindow::Note(const std::string& text) { note_->SetText(text); }

void PostWindow::EditExternally() {
  if (editorOpen_) {
    Note(tr("The body is open in an editor already; it comes back here when that editor ends").toStdString());
    return;
  }
  try {
    std::string body = body_->Text();
    std::string editor = external_editor::Start(body, Messenger(), BMessage(EDITOR_ENDED));
    editorOpen_ = true;
    editorStarted_ = system_time();
    editorSent_ = body;
    Note(tr("The body is open in %1; its text comes back here when the editor ends")
             .arg(QString::fromStdString(editor))
             .toStdString());
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

// The editor's text takes the body's place; the writer's typing here in
// the meantime stays when the editor changed nothing.
void PostWindow::EditorEnded(BMessage* message) {
  editorOpen_ = false;
  std::string why;
  std::optional<std::string> text = external_editor::Result(*message, &why);
  if (done_) return;
  std::string editor = message->GetString(external_editor::kEditor);
  if (!text) {
    Note("");
    PLException(why).Alert(B_WARNING_ALERT);
    return;
  }
  if (*text != editorSent_) {
    body_->ReplaceText(*text);
    Note(tr("The text from %1 is in the body (Undo brings back what was there)")
             .arg(QString::fromStdString(editor))
             .toStdString());
  } else if (system_time() - editorStarted_ < kAtOnce) {
    Note(tr("%1 ended at once without a change; if it opens the file in an editor window that is open already, "
            "set VISUAL to a command that waits (such as \"gedit --wait\")")
             .arg(QString::fromStdString(editor))
             .toStdString());
  } else {
    Note("");
  }
}

void PostWindow::CheckSpelling() {
  std::string language = identities::SpellLanguageOf(CurrentIdentity());
  if (language == spellLanguage_) return;
  spellLanguage_ = language;
  if (language == identities::kNoSpelling) {
    body_->SetSpeller(nullptr);
    return;
  }
  std::string why;
  std::unique_ptr<Speller> speller = Speller::Open(language, &why);
  if (!speller) {
    body_->SetSpeller(nullptr);
    if (FirstTime(why)) Note(why);
    return;
  }
  body_->SetSpeller(std::make_unique<ArticleSpeller>(std::move(speller)));
}
