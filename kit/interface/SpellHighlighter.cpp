// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/SpellHighlighter.h"

#include <QTextCharFormat>

#include "kit/interface/QtConvert.h"

namespace {

// Splits each line into words and underlines those the speller rejects. Qt calls highlightBlock
// for a line; the speller first decides whether it counts, WordsOf then finds the words, and
// IsMisspelt answers from known_ or asks the speller. The state the speller hands from line to
// line travels as Qt's block state.
bool IsApostrophe(QChar c) { return c == u'\'' || c == u'\u2019'; }
bool IsWordLetter(QChar c) { return c.isLetter() || c.isMark(); }

// A token that is an address, a path, a number or a name from code.
bool IsNoWords(const QString& token) {
  if (token.contains(u'@') || token.contains(QStringLiteral("://")) || token.startsWith(QStringLiteral("www.")))
    return true;
  for (QChar c : token)
    if (c.isDigit() || c == u'_' || c == u'/' || c == u'\\') return true;
  return false;
}

// A lone capital such as "I" counts too. Letters without case alone do not, so such words are
// still judged.
bool IsCapitalsOnly(const QString& word) {
  bool upper = false;
  for (QChar c : word) {
    if (c.isLower()) return false;
    upper = upper || c.isUpper();
  }
  return upper;
}

// The words inside one token: runs of letters, an apostrophe between two
// letters counting as one ("don't").
void AddWordsOf(const QString& line, int from, int to, std::vector<SpellHighlighter::Word>* words) {
  int i = from;
  while (i < to) {
    if (!IsWordLetter(line[i])) {
      ++i;
      continue;
    }
    int start = i;
    // The apostrophe must have a letter right after it within the token: "(don't)" gives "don't"
    // at 1 with length 5, while "dogs'" ends before its apostrophe.
    while (i < to && (IsWordLetter(line[i]) ||
                      (IsApostrophe(line[i]) && i + 1 < to && IsWordLetter(line[i + 1]) && i > start)))
      ++i;
    QString word = line.mid(start, i - start);
    if (!IsCapitalsOnly(word)) words->push_back({start, i - start, FromQString(word)});
  }
}

}  // namespace

SpellHighlighter::SpellHighlighter(QTextDocument* document, std::unique_ptr<TextSpeller> speller)
    : QSyntaxHighlighter(document), speller_(std::move(speller)) {}

std::vector<SpellHighlighter::Word> SpellHighlighter::WordsOf(const QString& line) {
  std::vector<Word> words;
  int i = 0;
  const int size = int(line.size());
  while (i < size) {
    if (line[i].isSpace()) {
      ++i;
      continue;
    }
    int start = i;
    while (i < size && !line[i].isSpace()) ++i;
    // The token is tested whole before it is split, so "foo_bar" yields neither "foo" nor "bar".
    if (!IsNoWords(line.mid(start, i - start))) AddWordsOf(line, start, i, &words);
  }
  return words;
}

bool SpellHighlighter::IsMisspelt(const std::string& word) {
  auto found = known_.find(word);
  if (found != known_.end()) return found->second;
  bool misspelt = !speller_->IsCorrect(word);
  known_.emplace(word, misspelt);
  return misspelt;
}

void SpellHighlighter::Recheck() {
  // Must come before rehighlight, which would otherwise repeat the old answers from known_.
  known_.clear();
  rehighlight();
}

void SpellHighlighter::highlightBlock(const QString& text) {
  // Qt reports -1 before the first block, while the speller expects 0 there.
  int state = previousBlockState() < 0 ? 0 : previousBlockState();
  bool checked = speller_->ChecksLine(FromQString(text), &state);
  // Stored even for a line that isn't checked, since the next line starts from it.
  setCurrentBlockState(state);
  if (!checked) return;
  QTextCharFormat misspelt;
  misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
  misspelt.setUnderlineColor(Qt::red);
  for (const Word& word : WordsOf(text))
    if (IsMisspelt(word.text)) setFormat(word.start, word.length, misspelt);
}
