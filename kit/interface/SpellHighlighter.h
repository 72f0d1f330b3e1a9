// SPDX-License-Identifier: GPL-3.0-or-later
// Underlines the misspelt words of a text document as it changes, as a
// TextSpeller judges them. Tokens that hold an address, a path, a digit or
// an underscore are no words, nor are words in capitals alone (NNTP).
#pragma once

#include <QSyntaxHighlighter>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/interface/TextSpeller.h"

class SpellHighlighter : public QSyntaxHighlighter {
 public:
  // A word of a line: its place in UTF-16 units, and its text.
  struct Word {
    int start;
    int length;
    std::string text;
  };

  SpellHighlighter(QTextDocument* document, std::unique_ptr<TextSpeller> speller);

  TextSpeller* Speller() const { return speller_.get(); }
  // The words of a line that are judged at all.
  static std::vector<Word> WordsOf(const QString& line);
  // Whether the word is misspelt, as the speller said (kept per word).
  bool IsMisspelt(const std::string& word);
  // Forgets what the speller said, and judges the whole text again.
  void Recheck();

 protected:
  void highlightBlock(const QString& text) override;

 private:
  std::unique_ptr<TextSpeller> speller_;
  std::unordered_map<std::string, bool> known_;
};
