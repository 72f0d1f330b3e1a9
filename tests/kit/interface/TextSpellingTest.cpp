// SPDX-License-Identifier: GPL-3.0-or-later
// The text view's spelling as a speller judges it: which tokens hold
// words, the underline, the context menu's better words and "Add to
// dictionary"; its edits by byte offset; and the drop-down field.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <set>

#include "kit/interface/Layout.h"
#include "kit/interface/MMenuField.h"
#include "kit/interface/MTextView.h"
#include "kit/interface/SpellHighlighter.h"
#include "tests/kit/interface/RecordingWindow.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"

namespace {

// Drives a text view and a drop-down field inside one shown window, with a small in-memory speller
// in place of a real dictionary. Both widgets sit in a RecordingWindow, so the messages they send
// can be counted there. A test of underlines or menus sets its text, then calls CheckSpelling,
// which gives the view a speller that shares the fixture's set of added words. Offsets passed to
// the view count UTF-8 bytes, not characters.
constexpr uint32 kChanged = FourCC("chgd");
constexpr uint32 kChosen = FourCC("chsn");

// Knows a few words; lines from one that is "#stop" on are not checked.
class FewWords : public TextSpeller {
 public:
  explicit FewWords(std::set<std::string>* added) : added_(added) {}
  // The state comes in from the line above and is handed on to the one below, so once it is 1 the
  // later lines are skipped too. It is set before it is tested, so the "#stop" line itself goes
  // unchecked.
  bool ChecksLine(const std::string& line, int* state) const override {
    if (line == "#stop") *state = 1;
    return *state == 0;
  }
  // Looks in the shared set on each call, so an added word is right from then on without a new
  // speller.
  bool IsCorrect(const std::string& word) override {
    return word == "hello" || word == "world" || word == "don't" || added_->count(word) > 0;
  }
  std::vector<std::string> Suggestions(const std::string& word) override {
    if (word == "wrld") return {"world", "weld"};
    return {};
  }
  void AddToDictionary(const std::string& word) override { added_->insert(word); }

 private:
  // Not owned: the test can still read the set after the speller has been moved into the view.
  std::set<std::string>* added_;
};

class TextSpellingTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    window_ = new RecordingWindow("Spelling");
    view_ = new MTextView;
    field_ = new MMenuField("Identity", new BMessage(kChosen));
    window_->SetContent(VGroup({field_, view_}));
    window_->Show();
  }
  void CheckSpelling() { view_->SetSpeller(std::make_unique<FewWords>(&added_)); }
  // Byte offset of a match, with nth counted from 0. In "hello wrld\n#stop\nwrld\n", At("wrld") is
  // 6 and At("wrld", 1) is 17.
  int32 At(const std::string& text, size_t nth = 0) const {
    std::string all = view_->Text();
    size_t at = all.find(text);
    while (nth-- > 0) at = all.find(text, at + 1);
    return int32(at);
  }
  // Separators become "-", so an index into the labels is also an index into the menu's actions.
  static std::vector<std::string> Labels(QMenu* menu) {
    std::vector<std::string> labels;
    for (QAction* action : menu->actions()) labels.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return labels;
  }

  RecordingWindow* window_ = nullptr;
  MTextView* view_ = nullptr;
  MMenuField* field_ = nullptr;
  std::set<std::string> added_;
};

// A hyphen splits a token and outer quotes fall away, but an apostrophe inside a word stays.
// Addresses, paths, all-capital names and tokens with digits or underscores give no words at all.
TEST_F(TextSpellingTest, OnlyTokensOfLettersHoldWords) {
  const std::pair<const char*, std::vector<std::string>> rows[] = {
      {"hello world", {"hello", "world"}},
      {"don't stop, 'quoted'", {"don't", "stop", "quoted"}},
      {"Zoë's café", {"Zoë's", "café"}},
      {"NNTP and INN work", {"and", "work"}},
      {"see http://x.example or www.x.example", {"see", "or"}},
      {"mail ann@example.net now", {"mail", "now"}},
      {"abc123 snake_case /usr/bin C:\\x ok", {"ok"}},
      {"re-read it", {"re", "read", "it"}},
  };
  for (const auto& [line, words] : rows) {
    std::vector<std::string> found;
    for (const SpellHighlighter::Word& word : SpellHighlighter::WordsOf(QString::fromUtf8(line))) found.push_back(word.text);
    EXPECT_EQ(found, words) << line;
  }
}

TEST_F(TextSpellingTest, MisspeltWordsAreUnderlinedWhereTheSpellerChecks) {
  view_->SetText("hello wrld\n#stop\nwrld\n");
  EXPECT_FALSE(view_->IsMisspeltAt(At("wrld"))) << "nothing underlined before a speller is set";
  CheckSpelling();
  EXPECT_TRUE(view_->ChecksSpelling());
  EXPECT_FALSE(view_->IsMisspeltAt(At("hello")));
  EXPECT_TRUE(view_->IsMisspeltAt(At("wrld")));
  // Offset 9, the last letter: the whole word is marked, not just its start.
  EXPECT_TRUE(view_->IsMisspeltAt(At("wrld") + 3));
  EXPECT_FALSE(view_->IsMisspeltAt(At("wrld", 1))) << "below #stop";
  // A change above carries down: without "#stop", the last line counts.
  view_->Replace(At("#stop"), At("#stop") + 5, "#go");
  EXPECT_TRUE(view_->IsMisspeltAt(At("wrld", 1)));
  view_->SetSpeller(nullptr);
  EXPECT_FALSE(view_->ChecksSpelling());
  EXPECT_FALSE(view_->IsMisspeltAt(At("wrld")));
}

TEST_F(TextSpellingTest, TheContextMenuOffersBetterWordsAndTheDictionary) {
  view_->SetText("hello wrld and zzz\n");
  CheckSpelling();
  // Two bytes into "wrld": the menu is for the word around the offset. The caller owns the menu.
  std::unique_ptr<QMenu> menu(view_->ContextMenuAt(At("wrld") + 2));
  std::vector<std::string> labels = Labels(menu.get());
  // Must stop the test here, since begin() + 4 below would run past a shorter vector.
  ASSERT_GE(labels.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 4),
            (std::vector<std::string>{"world", "weld", MTextView::kAddToDictionary, "-"}));
  menu->actions()[0]->trigger();
  EXPECT_EQ(view_->Text(), "hello world and zzz\n");
  // A single undo brings back the old word, so the replacement is one step.
  view_->undo();
  EXPECT_EQ(view_->Text(), "hello wrld and zzz\n");

  menu.reset(view_->ContextMenuAt(At("zzz")));
  labels = Labels(menu.get());
  EXPECT_EQ(labels[0], MTextView::kNoSuggestions);
  EXPECT_FALSE(menu->actions()[0]->isEnabled());
  EXPECT_EQ(labels[1], MTextView::kAddToDictionary);
  // The word goes through the speller into added_, and the underline goes without any edit to the
  // text.
  menu->actions()[1]->trigger();
  EXPECT_EQ(added_, std::set<std::string>{"zzz"});
  EXPECT_FALSE(view_->IsMisspeltAt(At("zzz")));

  menu.reset(view_->ContextMenuAt(At("hello")));
  for (const std::string& label : Labels(menu.get())) EXPECT_NE(label, MTextView::kAddToDictionary);
}

TEST_F(TextSpellingTest, EditsGoByByteOffsetAndSayTheyHappened) {
  view_->SetText("Grüße, Zoë\n");
  view_->SetModificationMessage(new BMessage(kChanged));
  // Puts the caret at the end of the range about to be replaced. The new text is two bytes
  // shorter, so the caret must move from 8 to 6.
  view_->Select(8, 8);
  view_->Replace(0, 8, "Hallo,");  // "Grüße," is eight bytes
  EXPECT_EQ(view_->Text(), "Hallo, Zoë\n");
  int32 start = -1, end = -1;
  view_->GetSelection(&start, &end);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(end, 6);
  // "Hallo, " takes seven bytes and "Zoë" four, as "ë" is two bytes long, which gives 7 to 11.
  view_->Select(7, 11);
  view_->GetSelection(&start, &end);
  EXPECT_EQ(view_->textCursor().selectedText().toStdString(), "Zoë");
  EXPECT_EQ(end, 11);
  // Replaces the whole text, not just the selected "Zoë", and one undo restores it.
  view_->ReplaceText("Neu\n");
  EXPECT_EQ(view_->Text(), "Neu\n");
  view_->undo();
  EXPECT_EQ(view_->Text(), "Hallo, Zoë\n");
  // Replace, ReplaceText and undo make three changes. SetText ran before the message was set.
  ASSERT_TRUE(PumpUntil([&] { return window_->Count(kChanged) >= 3; }));
}

TEST_F(TextSpellingTest, TheDropDownSendsOnlyTheUsersChoice) {
  field_->AddItem("Ann <ann@example.net>");
  field_->AddItem("Ann at work <ann@work.example> (work)");
  EXPECT_EQ(field_->Label(), "Identity");
  EXPECT_EQ(field_->CountItems(), 2);
  EXPECT_EQ(field_->ItemAt(1), "Ann at work <ann@work.example> (work)");
  field_->Select(1);
  EXPECT_EQ(field_->Selected(), 1);
  // Lets a message that Select might have queued arrive, so that the count of 0 means something.
  PumpEvents();
  EXPECT_EQ(window_->Count(kChosen), 0);
  // Qt emits activated for a user's choice, so emitting it stands in for one. Row 0 differs from
  // the selected row 1, which shows that the index comes from the signal.
  emit field_->ComboBox()->activated(0);
  ASSERT_TRUE(PumpUntil([&] { return window_->Count(kChosen) == 1; }));
  EXPECT_EQ(window_->Last()->GetInt32("index", -1), 0);
  field_->RemoveItems();
  EXPECT_EQ(field_->Selected(), -1);
}

}  // namespace
