// SPDX-License-Identifier: GPL-3.0-or-later
// The reading window in the desktop's colours: under two palettes that
// differ in every role no pixel of it stays the same (nothing is painted in
// a colour of its own), and under a light and a dark Fusion palette its
// texts stand out from what they are drawn on. Pictures of both go to the
// build's test output folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <functional>
#include <memory>

#include "compose/OutboxWindow.h"
#include "compose/PostWindow.h"
#include "kit/interface/ColorMix.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MTextView.h"
#include "kit/interface/QtConvert.h"
#include "prefs/PrefsWindow.h"
#include "reader/MainWindow.h"
#include "reader/ReaderColours.h"
#include "reader/ReaderLayout.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/reader/RowPixels.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/WidgetGrab.h"

namespace {

using reader_layout::kNameCell;
using reader_layout::kSubjectCell;

constexpr const char* kGroup = "comp.lang.c";
// The last test finds its stretches in the shown text by searching for pieces of these lines, so
// the wording here and there must agree. The trailing space in "-- " belongs to the Usenet
// signature mark, and trimming it would leave "Ann" as plain body text.
constexpr const char* kBody =
    "Mine, with a link: https://example.org/faq\n"
    "> one deep\n"
    ">> two deep\n"
    ">>> three deep\n"
    "-- \n"
    "Ann\n";

// Every role of every group of a palette from one function of the role.
QPalette PaletteOf(const std::function<QColor(QPalette::ColorRole)>& colour) {
  QPalette palette;
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    // NoRole has a number below NColorRoles, so the loop passes over it, though it names no colour
    // to set.
    if (role == QPalette::NoRole) continue;
    auto r = QPalette::ColorRole(role);
    // The groups are set alike, so that a disabled widget or a window without focus is painted
    // from the test colours too.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      palette.setColor(group, r, colour(r));
  }
  return palette;
}

// Strong colours, none of them grey (red above green above blue, so that
// every mix of them is no grey either), each role its own.
QColor Marked(QPalette::ColorRole role) {
  int r = int(role);
  switch (role) {
    case QPalette::Base: return QColor(240, 200, 150);
    case QPalette::Text: return QColor(90, 40, 10);
    case QPalette::Window: return QColor(220, 180, 120);
    case QPalette::WindowText: return QColor(80, 30, 5);
    case QPalette::Highlight: return QColor(200, 110, 40);
    case QPalette::Link: return QColor(170, 60, 20);
    // Red falls in 120 to 249, green in 70 to 109 and blue in 10 to 39, so the three can't meet.
    // Role 1 gives 120 + 37, 70 + 23, 10 + 11, which is (157, 93, 21).
    default: return QColor(120 + (r * 37) % 130, 70 + (r * 23) % 40, 10 + (r * 11) % 30);
  }
}

// The same with red, green and blue moved round: another colour for every
// role, and for every mix of roles, as long as it is no grey.
QColor Turned(QPalette::ColorRole role) {
  // Base (240, 200, 150) turns into (150, 240, 200). The move treats the channels alike, so mixing
  // two turned colours gives the turned mix, and a colour equals its turned self only when red,
  // green and blue are equal.
  QColor c = Marked(role);
  return QColor(c.blue(), c.red(), c.green());
}

// Pixels that two pictures share, with where the first is (for the message).
int SamePixels(const QImage& first, const QImage& second, QRect area, QString* where) {
  // The area must lie inside both pictures, since QImage::pixel has no defined result outside. The
  // count goes up only on a match, and `where` is written at the first one in row order; without a
  // match it stays as it was.
  int same = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (first.pixel(x, y) == second.pixel(x, y) && same++ == 0)
        *where = QString("%1,%2 #%3").arg(x).arg(y).arg(first.pixel(x, y), 8, 16, QChar('0'));
  return same;
}

QPalette FusionDark() {
  // setColor without a group sets the role for all groups, so the disabled greys have to come last
  // or the white would overwrite them.
  QPalette dark;
  const QColor window(53, 53, 53), base(42, 42, 42), disabled(127, 127, 127), accent(42, 130, 218);
  dark.setColor(QPalette::Window, window);
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Base, base);
  dark.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
  dark.setColor(QPalette::ToolTipBase, Qt::white);
  dark.setColor(QPalette::ToolTipText, window);
  dark.setColor(QPalette::Text, Qt::white);
  dark.setColor(QPalette::PlaceholderText, disabled);
  dark.setColor(QPalette::Button, window);
  dark.setColor(QPalette::ButtonText, Qt::white);
  dark.setColor(QPalette::BrightText, Qt::red);
  dark.setColor(QPalette::Link, accent);
  dark.setColor(QPalette::Highlight, accent);
  dark.setColor(QPalette::HighlightedText, Qt::black);
  dark.setColor(QPalette::Light, QColor(80, 80, 80));
  dark.setColor(QPalette::Midlight, QColor(66, 66, 66));
  dark.setColor(QPalette::Mid, QColor(40, 40, 40));
  dark.setColor(QPalette::Dark, QColor(35, 35, 35));
  dark.setColor(QPalette::Shadow, QColor(20, 20, 20));
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    dark.setColor(QPalette::Disabled, role, disabled);
  return dark;
}

// The palette belongs to the whole application, so a test that changes it would colour the tests
// after it. The fixture keeps the one it found and puts it back.
class MainWindowThemeTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    before_ = QApplication::palette();
  }
  void TearDown() override {
    // Put back and delivered through the event loop before the base class tears down.
    QApplication::setPalette(before_);
    PumpEvents();
    ReaderTest::TearDown();
  }

  // A thread with a read and an unread answer, and an article with quotes
  // at three depths, a link and a signature, shown in the article view.
  MainWindow* OpenOnArticle() {
    // The second article names the first in its references and is stored without a state, which is
    // what makes it the unread answer. The group is clicked before "Quoting" is looked up, because
    // the header list has to show that group first. The last click leaves "Quoting" the selected
    // row.
    Subscribe("news.example.net", kGroup);
    Subscribe("news.example.net", "alt.test");
    Store(kGroup, {.id = "1@x", .subject = "Question", .state = "read", .number = 1});
    Store(kGroup, {.id = "2@x", .subject = "Re: Question", .references = "<1@x>", .number = 2});
    Store(kGroup, {.id = "3@x", .subject = "Quoting", .body = kBody, .number = 3});
    MainWindow* window = OpenRecorded();
    window->Widget()->resize(1000, 700);
    ClickRow(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, kGroup), kNameCell);
    ClickRow(window->HeaderList(), RowOf(window->HeaderList(), kSubjectCell, "Quoting"), kSubjectCell);
    return window;
  }

  static QImage Picture(MainWindow* window, const QPalette& palette) {
    QApplication::setPalette(palette);
    PumpEvents();
    // RGB32 has no alpha of its own, so comparing two pixels compares just their colours.
    return GrabWidget(window->Widget()).convertToFormat(QImage::Format_RGB32);
  }

  // The widget's rectangle in the window's coordinates, which are those of the picture.
  static QRect AreaOf(MainWindow* window, QWidget* widget) {
    return QRect(widget->mapTo(window->Widget(), QPoint(0, 0)), widget->size());
  }

  QPalette before_;
};

TEST_F(MainWindowThemeTest, NothingIsPaintedInAColourOfItsOwn) {
  MainWindow* window = OpenOnArticle();
  // The window was opened under the earlier palette, so a colour it had kept from then would be
  // the same in both pictures and be counted.
  QImage first = Picture(window, PaletteOf(Marked));
  QImage second = Picture(window, PaletteOf(Turned));
  // The same coordinates are read from both pictures, so going on with different sizes would make
  // no sense.
  ASSERT_EQ(first.size(), second.size());
  struct Pane {
    const char* name;
    QRect area;
  };
  // The whole window covers the panes again; they are listed on their own so that a failure names
  // the place.
  const Pane panes[] = {
      {"header list", AreaOf(window, window->HeaderList()->viewport())},
      {"groups pane", AreaOf(window, window->GroupsPane()->viewport())},
      {"article view", AreaOf(window, window->ArticleView()->viewport())},
      {"whole window", first.rect()},
  };
  for (const Pane& pane : panes) {
    QString where;
    EXPECT_EQ(SamePixels(first, second, pane.area, &where), 0) << pane.name << ": first at " << where.toStdString();
  }
}

TEST_F(MainWindowThemeTest, NorAreTheOtherWindows) {
  Subscribe("news.example.net", kGroup);
  struct Shown {
    const char* name;
    MWindow* window;
  };
  // Made before either test palette is set, so that colours taken at construction and never
  // renewed show up as shared pixels.
  const Shown windows[] = {
      {"compose", new PostWindow(kGroup, nullptr)},
      {"outbox", new OutboxWindow()},
      {"preferences", new PrefsWindow()},
  };
  for (const Shown& shown : windows) {
    shown.window->Show();
    PumpEvents();
    QApplication::setPalette(PaletteOf(Marked));
    PumpEvents();
    QImage first = GrabWidget(shown.window->Widget()).convertToFormat(QImage::Format_RGB32);
    QApplication::setPalette(PaletteOf(Turned));
    PumpEvents();
    QImage second = GrabWidget(shown.window->Widget()).convertToFormat(QImage::Format_RGB32);
    QString where;
    EXPECT_EQ(SamePixels(first, second, first.rect(), &where), 0) << shown.name << ": first at " << where.toStdString();
    // The next window is again shown under the palette the fixture found. After Quit() the loop
    // doesn't touch this window any more.
    QApplication::setPalette(before_);
    shown.window->Quit();
    PumpEvents();
  }
}

struct Theme {
  const char* name;
  // A function, so that the palette is built in the test body, with the application running, and
  // not when the parameters are registered.
  std::function<QPalette()> palette;
};

// WithParamInterface only adds the parameter; TestWithParam would bring in a second testing::Test
// beside the fixture's.
class MainWindowThemes : public MainWindowThemeTest, public ::testing::WithParamInterface<Theme> {};

TEST_P(MainWindowThemes, EveryTextStandsOutFromItsBackground) {
  MainWindow* window = OpenOnArticle();
  QApplication::setPalette(GetParam().palette());
  PumpEvents();
  std::string path = SaveWidgetPng(window->Widget(), std::string("main-window-") + GetParam().name);
  EXPECT_FALSE(path.empty());
  RecordProperty("screenshot", path);

  ColumnListView* headers = window->HeaderList();
  QImage rows = GrabRows(headers);
  const QColor base = QApplication::palette().color(QPalette::Base);
  for (const char* subject : {"Question", "Re: Question", "Quoting"}) {
    QRect cell = CellArea(headers, RowOf(headers, kSubjectCell, subject), kSubjectCell);
    QColor behind = Background(rows, cell);
    std::optional<QColor> ink = Ink(rows, cell);
    // Stops here when no ink was found, as the next line reads the value.
    ASSERT_TRUE(ink) << subject;
    EXPECT_GE(contrast_ratio(ToRgbColor(*ink), ToRgbColor(behind)), kDimmedContrast) << subject;
    // "Quoting" is the selected row, so its background is the selection's fill, checked after the
    // loop.
    if (std::string(subject) != "Quoting") {
      EXPECT_EQ(behind, base) << subject;
    }
  }
  EXPECT_EQ(Background(rows, CellArea(headers, RowOf(headers, kSubjectCell, "Quoting"), kSubjectCell)),
            SelectionFill());
  // An empty result compares unequal to a colour, so a cell without ink fails here without being
  // read.
  EXPECT_EQ(Ink(rows, CellArea(headers, RowOf(headers, kSubjectCell, "Re: Question"), kSubjectCell)), UnreadInk());
  EXPECT_EQ(Ink(rows, CellArea(headers, RowOf(headers, kSubjectCell, "Question"), kSubjectCell)), ReadInk());

  // The article's stretches in the colours made from this palette.
  MTextView* article = window->ArticleView();
  // Each search gives the offset of its first match, and the colour is read at that character: the
  // quote mark itself for the quotes, a letter inside the address for the link.
  std::string text = article->Text();
  // Taken after the palette was set, so the expected colours come from the same palette as the
  // painted ones.
  reader_colours::Palette palette = reader_colours::Current();
  EXPECT_EQ(article->palette().color(QPalette::Base), base);
  EXPECT_EQ(article->TextColorAt(int32(text.find("> one"))), reader_colours::Quote(palette, 1));
  EXPECT_EQ(article->TextColorAt(int32(text.find(">> two"))), reader_colours::Quote(palette, 2));
  EXPECT_EQ(article->TextColorAt(int32(text.find(">>> three"))), reader_colours::Quote(palette, 3));
  EXPECT_EQ(article->TextColorAt(int32(text.find("Ann\n"))), reader_colours::Signature(palette));
  EXPECT_EQ(article->TextColorAt(int32(text.find("example.org"))), reader_colours::Link(palette));
  // "alt.test" is the group that wasn't clicked, so its row should show the plain base colour and
  // no selection.
  QImage groups = GrabRows(window->GroupsPane());
  EXPECT_EQ(Background(groups, CellArea(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, "alt.test"),
                                        kNameCell)),
            base);
}

// The caller owns the style that the factory creates; standardPalette() returns by value, so the
// palette outlives it. The last argument ends the test names in "light" and "dark" instead of 0
// and 1.
INSTANTIATE_TEST_SUITE_P(Fusion, MainWindowThemes,
                         ::testing::Values(Theme{"light", [] { return std::unique_ptr<QStyle>(QStyleFactory::create("Fusion"))->standardPalette(); }},
                                           Theme{"dark", FusionDark}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
