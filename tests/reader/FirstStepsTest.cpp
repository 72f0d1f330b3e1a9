// SPDX-License-Identifier: GPL-3.0-or-later
// What the reading window says to someone who does not know it yet: how to
// begin on an empty store, and how to get a body that is still on the server.
#include <gtest/gtest.h>

#include "core/MessageCodes.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MTextView.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/qt/EventPump.h"

namespace {

// Checks the hints that the article view shows in place of, or along with, an article. Each test
// puts groups and articles into the store, opens a window on it and reads the view's text; the
// first one subscribes after opening, to see the hint go away. This text is compared whole, so any
// change to the window's wording must be made here too.
const char kHowToBegin[] =
    "No groups yet. To begin, add a server under Application > Preferences (Subscribe page: type its name "
    "after \"Add\" and press Enter), choose \"Get list\", then double-click a group to subscribe to it.";

using Lines = std::vector<std::string>;

class FirstStepsTest : public ReaderTest {};

TEST_F(FirstStepsTest, AnEmptyStoreSaysHowToBeginUntilAGroupIsSubscribed) {
  MainWindow* window = OpenRecorded();
  EXPECT_EQ(window->ArticleView()->Text(), kHowToBegin);

  Subscribe("news.example.net", "comp.lang.c");
  // The window is already open, so it has to be told of the new subscription; the message is
  // handled while the events are pumped.
  window->PostMessage(READ_SUBSCRIBED);
  PumpEvents();
  EXPECT_EQ(window->ArticleView()->Text(), "");
  // The dot marks a row one level down, here the group under its server. The parentheses keep the
  // macro from splitting the list at its comma.
  EXPECT_EQ(Outline(window->GroupsPane(), reader_layout::kNameCell), (Lines{"news.example.net", ".comp.lang.c"}));
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(FirstStepsTest, AStoreWithGroupsOpensWithoutTheHint) {
  Subscribe("news.example.net", "comp.lang.c");
  EXPECT_EQ(OpenRecorded()->ArticleView()->Text(), "");
}

TEST_F(FirstStepsTest, OnlyAnArticleWithoutItsBodySaysHowToFetchIt) {
  Subscribe("news.example.net", "g");
  // Stored without a body, unlike the second article; that is the one difference the hint depends
  // on.
  Store("g", {.id = "1@x", .subject = "Remote", .number = 1});
  Store("g", {.id = "2@x", .subject = "Local", .body = "Here.\n", .number = 2});
  MainWindow* window = OpenRecorded();
  // The group comes first, because the header list must hold its articles before one can be
  // clicked.
  ClickRow(window->GroupsPane(), RowOf(window->GroupsPane(), reader_layout::kNameCell, "g"), reader_layout::kNameCell);
  const std::string hint =
      "The body of this article is not fetched yet: double-click the article or press Enter to fetch it.";
  for (auto [subject, hinted] : {std::pair{"Remote", true}, std::pair{"Local", false}}) {
    ClickRow(window->HeaderList(), RowOf(window->HeaderList(), reader_layout::kSubjectCell, subject),
             reader_layout::kSubjectCell);
    PumpEvents();
    std::string shown = window->ArticleView()->Text();
    // Searches for the hint instead of comparing the whole text, since the view can show header
    // lines as well.
    EXPECT_EQ(shown.find(hint) != std::string::npos, hinted) << subject;
  }
  EXPECT_TRUE(alerts_.Texts().empty());
}

}  // namespace
