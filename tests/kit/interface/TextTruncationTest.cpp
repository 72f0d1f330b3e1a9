// SPDX-License-Identifier: GPL-3.0-or-later
// Shortening texts to a width, as the list cells show them.
#include <QApplication>
#include <QString>

#include "kit/interface/Font.h"
#include "kit/interface/TextTruncation.h"
#include "tests/support/qt/TestApplication.h"

namespace {
// Checks TruncateToWidth with limits measured in the same BFont that it is given, so the cases
// don't depend on which font the machine has. IsValidUtf8 decodes the bytes and encodes them
// again: a character cut in half would become a replacement character and no longer match.
bool IsValidUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size())).toUtf8().toStdString() == text;
}
}  // namespace

TEST(TextTruncation, ShortensToTheWidth) {
  TestApp();
  BFont font;
  const std::string subject = "Re: A rather long subject line about newsreaders";
  struct Case {
    const char* what;
    std::string text;
    float width;
    std::string expected;  // empty: only the general rules are checked
  } cases[] = {
      {"fits", subject, font.StringWidth(subject) + 1, subject},
      {"cut", subject, font.StringWidth("Re: A rather...") + 0.5f, "Re: A rather..."},
      {"spaces before the cut go", "abc      xyzxyzxyz", font.StringWidth("abc...") + 0.5f, "abc..."},
      {"nothing fits", subject, 1, "..."},
      {"characters stay whole", "Grüße aus Köln, äöü äöü äöü", font.StringWidth("Grüße aus K") , ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string shown = TruncateToWidth(c.text, c.width, font);
    if (!c.expected.empty()) {
      EXPECT_EQ(shown, c.expected);
    }
    EXPECT_TRUE(IsValidUtf8(shown));
    // An uncut text has no dots to check, and a bare "..." is returned even when it is wider than
    // the limit, as in the case of width 1.
    if (shown != c.text && shown != "...") {
      EXPECT_LE(font.StringWidth(shown), c.width);
      EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    }
  }
}
