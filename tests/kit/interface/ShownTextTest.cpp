// SPDX-License-Identifier: GPL-3.0-or-later
// A server's text on the screen: control characters are shown as their
// visible symbols, in list rows, in their measured width and in labels, so
// that a name can neither hide nor pass for another.
#include <QApplication>

#include "kit/interface/Font.h"
#include "kit/interface/MListView.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/QtConvert.h"
#include "kit/interface/StringItem.h"
#include "tests/support/qt/TestApplication.h"

namespace {

class ShownTextTest : public QtTest {};

TEST_F(ShownTextTest, ControlCharactersBecomeVisibleSymbols) {
  struct Row {
    const char* what;
    std::string bytes;
    QString shown;
  };
  const Row rows[] = {
      {"plain", "comp.lang.c", "comp.lang.c"},
      {"an escape sequence", "alt.\x1b[2Jx", QString::fromUtf8("alt.\u241b[2Jx")},
      {"a line end and a NUL", std::string("a\nb\0c", 5), QString::fromUtf8("a\u240ab\u2400c")},
      {"a carriage return", "real\rfake", QString::fromUtf8("real\u240dfake")},
      {"DEL", "a\x7f", QString::fromUtf8("a\u2421")},
      {"a C1 control in UTF-8", "a\xc2\x9b" "31m", QString::fromUtf8("a\ufffd31m")},
      {"a tab is a blank", "a\tb", "a b"},
      {"other text stays", "Café – 日本", QString::fromUtf8("Café – 日本")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(ToShownQString(row.bytes), row.shown);
  }
  EXPECT_EQ(ToShownQString("one\ntwo", true), "one\ntwo");
}

TEST_F(ShownTextTest, ListsAndLabelsShowTheSymbols) {
  MListView list;
  list.AddItem(new BStringItem("alt.\x1b[2Jx"));
  QModelIndex first = list.model()->index(0, 0);
  EXPECT_EQ(list.model()->data(first, Qt::DisplayRole).toString(), QString::fromUtf8("alt.\u241b[2Jx"));

  MStringView label;
  label.SetText("Received alt.\x1b]0;title\x07 and\nmore");
  EXPECT_EQ(label.text(), QString::fromUtf8("Received alt.\u241b]0;title\u2407 and\nmore"));

  // An escape takes room in a row as it is drawn: it can't hide.
  BFont font;
  EXPECT_GT(font.StringWidth("a\x1b" "b"), font.StringWidth("ab"));
}

}  // namespace
