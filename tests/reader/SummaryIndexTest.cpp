// SPDX-License-Identifier: GPL-3.0-or-later
// The main window over the group summary index: the same counts and the
// same header list whether the index is there, kept from before, or can
// not be kept at all; and what another program changed in the files shows
// when the group is opened again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "kit/interface/ColumnListView.h"
#include "reader/HeaderModel.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "kit/support/Clock.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/store/IndexSettle.h"
#include "tests/support/TestTime.h"
#include "tests/support/qt/EventPump.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;
using namespace reader_layout;

constexpr const char* kGroup = "comp.lang.c";

class SummaryIndexTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    Subscribe("alpha", kGroup);
    Subscribe("alpha", "alt.quiet");
    Store(kGroup, {.id = "1@x", .subject = "First", .date = "Mon, 21 Dec 2026 10:00:00 +0000"});
    Store(kGroup, {.id = "2@x", .subject = "Re: First", .references = "<1@x>", .state = "read"});
    Store(kGroup, {.id = "3@x", .subject = "=?UTF-8?Q?Caf=C3=A9?=", .from = "Bob <bob@example>",
                   .body = "Stored here.\n", .lines = 7});
    Store(kGroup, {.id = "4@x", .subject = "Re: Re: First", .references = "<1@x> <2@x>"});
    Store("alt.quiet", {.id = "q@x", .state = "read"});
  }

  std::string IndexFile(const std::string& group) const { return CacheHome() + "/Parchlet/index/" + group; }

  static void LetFilesSettle() { ShortIndexSettle::Wait(); }

  ShortIndexSettle settle_;
  // The dates shown are as they read in UTC on this day, two days after
  // the fixture's first article.
  ScopedTimeZone utc_{"UTC"};
  TestClock clock_{1798027200};  // Wed, 23 Dec 2026 12:00:00 UTC

  // Everything both lists show, after the window opened with the group
  // selected.
  Lines Shown() {
    MainWindow* window = OpenRecorded();
    ClickRow(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, kGroup), kNameCell);
    Lines shown;
    for (int column : {kNameCell, kUnreadCell, kMessagesCell}) {
      Lines cells = Outline(window->GroupsPane(), column);
      shown.insert(shown.end(), cells.begin(), cells.end());
    }
    for (int column : {kStatusCell, kLinesCell, kSubjectCell, kAuthorCell, kDateCell}) {
      Lines cells = Outline(window->HeaderList(), column);
      shown.insert(shown.end(), cells.begin(), cells.end());
    }
    window->Quit();
    PumpEvents();
    return shown;
  }

  // The state of each row of the header list, by subject.
  static std::vector<std::pair<std::string, ArticleSummary::State>> States(MainWindow* window) {
    std::vector<std::pair<std::string, ArticleSummary::State>> states;
    ColumnListView* list = window->HeaderList();
    for (int32 i = 0; i < list->CountItems(); ++i) {
      const ArticleSummary* record = HeaderModel::RecordOf(list->ItemAt(i));
      states.emplace_back(record->subject, record->state);
    }
    return states;
  }
};

TEST_F(SummaryIndexTest, CountsAndHeadersAreTheSameWithAKeptANewAndNoIndex) {
  LetFilesSettle();
  Lines first = Shown();
  ASSERT_TRUE(fs::is_regular_file(IndexFile(kGroup)));
  EXPECT_EQ(first, (Lines{"alpha", ".alt.quiet", ".comp.lang.c", "", ".0", ".3", "", ".1", ".4",
                          // status
                          "\u25cf unread", ".\u25cb read", "..\u25cf unread", "\u25cf\u25a4 unread",
                          // lines
                          "2", ".2", "..2", "7",
                          // subjects as threads
                          "First", ".Re: First", "..Re: Re: First", "Café",
                          // authors
                          "Ann Example <ann@example.net>", ".Ann Example <ann@example.net>",
                          "..Ann Example <ann@example.net>", "Bob <bob@example>",
                          // dates
                          "Mon 10:00", ".Mon 10:00", "..Mon 10:00", "Mon 10:00"}));
  // Kept from before: the same.
  EXPECT_EQ(Shown(), first);
  // Deleted while the program runs: the same, and kept again.
  fs::remove_all(CacheHome() + "/Parchlet");
  EXPECT_EQ(Shown(), first);
  EXPECT_TRUE(fs::is_regular_file(IndexFile(kGroup)));
  // A cache that can not be kept at all: the same, and not a word.
  Block(CacheHome() + "/Parchlet");
  EXPECT_EQ(Shown(), first);
  EXPECT_EQ(Shown(), first);
  EXPECT_TRUE(alerts_.Texts().empty());
}

// Another program marks an article read (setfattr here) or a fetch adds
// one while the index looks valid: both show the next time the group is
// opened, in the header list and the counts.
TEST_F(SummaryIndexTest, WhatAnotherProgramChangedShowsWhenTheGroupIsOpenedAgain) {
  LetFilesSettle();
  MainWindow* window = OpenRecorded();
  ClickRow(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, kGroup), kNameCell);
  ASSERT_TRUE(fs::is_regular_file(IndexFile(kGroup)));
  window->Quit();
  PumpEvents();

  std::string command = "setfattr -n user.NEWS:state -v read '" + ArticlePath(kGroup, "1@x") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  Store(kGroup, {.id = "5@x", .subject = "Newer"});

  window = OpenRecorded();
  // 1@x is read now, 5@x new and unread: missing either would say 4.
  EXPECT_EQ(Outline(window->GroupsPane(), kUnreadCell), (Lines{"", ".0", ".3"}));
  EXPECT_EQ(Outline(window->GroupsPane(), kMessagesCell), (Lines{"", ".1", ".5"}));
  ClickRow(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, kGroup), kNameCell);
  using State = ArticleSummary::State;
  EXPECT_EQ(States(window), (std::vector<std::pair<std::string, State>>{{"First", State::kRead},
                                                                         {"Re: First", State::kRead},
                                                                         {"Re: Re: First", State::kUnread},
                                                                         {"Café", State::kUnread},
                                                                         {"Newer", State::kUnread}}));
  EXPECT_TRUE(alerts_.Texts().empty());
}

}  // namespace
