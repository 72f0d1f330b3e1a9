// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/Newsrc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "store/GroupFolder.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

using Ranges = std::vector<ReadRanges::Range>;

// Covers the record of read articles from three sides: the set of ranges alone, the .newsrc text
// parsed, written and merged, and the group folder that turns stored article states into ranges
// and back. ReadRanges links them: parsing fills one for a group, MarkRead takes one and
// ReadArticles returns one. Expectations mostly compare its Text form, so ranges that are
// unsorted, overlap or touch show up as a different string. Parsing yields groups and numbered
// problems, or a refusal that leaves both empty.
TEST(ReadRangesTest, AddingKeepsSortedRangesThatNeitherOverlapNorTouch) {
  struct Row {
    std::vector<ReadRanges::Range> added;
    const char* text;
    // The end of the range that starts at 1, or 0 if article 1 is not in the set: "1-3,5-8,10-20"
    // gives 3, "5" gives 0.
    int64 throughFromOne;
  };
  // Ranges that merely touch are joined, so 1-3 and 4-6 become 1-6, and one added range can
  // swallow several: 2-12 over 1-3 and 5-8 leaves 1-12. Numbers below 1 are cut off, so -4 to 2
  // becomes 1-2, and a backward range adds nothing. The last row sits at INT64_MAX, where a test
  // for touching that computes last + 1 would overflow.
  const Row rows[] = {
      {{}, "", 0},
      {{{5, 5}}, "5", 0},
      {{{1, 3}, {4, 6}}, "1-6", 6},
      {{{10, 20}, {1, 3}, {5, 8}}, "1-3,5-8,10-20", 3},
      {{{1, 10}, {3, 4}}, "1-10", 10},
      {{{5, 8}, {1, 3}, {2, 12}}, "1-12", 12},
      {{{0, 0}, {-4, 2}}, "1-2", 2},
      {{{7, 3}}, "", 0},
      {{{1, 5}, {9, 9}, {7, 7}, {8, 8}, {6, 6}}, "1-9", 9},
      {{{INT64_MAX - 1, INT64_MAX}, {1, 1}, {INT64_MAX, INT64_MAX}}, "1,9223372036854775806-9223372036854775807", 1},
  };
  for (const Row& row : rows) {
    ReadRanges set;
    for (const ReadRanges::Range& range : row.added) set.Add(range.first, range.last);
    EXPECT_EQ(set.Text(), row.text);
    EXPECT_EQ(set.ThroughFromOne(), row.throughFromOne) << row.text;
  }
}

TEST(ReadRangesTest, ContainsAndAllBut) {
  ReadRanges set;
  set.Add(1, 3);
  set.Add(10, 12);
  for (int64 in : {1, 3, 10, 11, 12}) EXPECT_TRUE(set.Contains(in)) << in;
  for (int64 out : {0, 4, 9, 13, -1}) EXPECT_FALSE(set.Contains(out)) << out;

  // The numbers to leave out may be unsorted, repeated or out of range. Taking 3, 4 and 7 from
  // 1-10 leaves 1-2, 5-6 and 8-10; 11 and 0 change nothing.
  EXPECT_EQ(ReadRanges::AllBut(10, {7, 3, 3, 4, 11, 0}).Text(), "1-2,5-6,8-10");
  EXPECT_EQ(ReadRanges::AllBut(3, {1, 2, 3}).Text(), "");
  EXPECT_EQ(ReadRanges::AllBut(-1, {}).Text(), "");
  EXPECT_EQ(ReadRanges::AllBut(5, {5}).Text(), "1-4");

  ReadRanges above;
  above.Add(2);
  // The limit itself is excluded: of 10-12 only 11-12 is added, and the 2 already there stays.
  above.AddAbove(set, 10);
  EXPECT_EQ(above.Text(), "2,11-12");
  // With a limit below the whole set everything is added. The 2 disappears into 1-3, and 10 joins
  // 11-12.
  above.AddAbove(set, -1);
  EXPECT_EQ(above.Text(), "1-3,10-12");
}

TEST(NewsrcTest, LinesAsReadersWriteThem) {
  struct Row {
    const char* line;
    const char* group;
    bool subscribed;
    const char* read;  // Text() of the ranges
  };
  // The mark after the name decides the subscription, ":" for yes and "!" for no. Blanks around
  // names, marks and numbers are dropped, as are empty items between commas. Ranges are normalized
  // while read, so 1-10,5-20,30,25-30 becomes 1-20,25-30, and article 0 is left out without being
  // a problem.
  const Row rows[] = {
      {"comp.lang.c: 1-120,123,125-130", "comp.lang.c", true, "1-120,123,125-130"},
      {"comp.lang.c:1-5", "comp.lang.c", true, "1-5"},
      {"comp.lang.c:", "comp.lang.c", true, ""},
      {"comp.lang.c: ", "comp.lang.c", true, ""},
      {"alt.test! 1-3", "alt.test", false, "1-3"},
      {"alt.test!", "alt.test", false, ""},
      {"comp.lang.c: 1-10,5-20,30,25-30", "comp.lang.c", true, "1-20,25-30"},
      {"comp.lang.c: 0", "comp.lang.c", true, ""},
      {"comp.lang.c: 0-7", "comp.lang.c", true, "1-7"},
      {"comp.lang.c: 1 - 4 , 6,, 8 ,", "comp.lang.c", true, "1-4,6,8"},
      {"  comp.lang.c\t:\t1-2  ", "comp.lang.c", true, "1-2"},
      {"comp.lang.c: 1-4\r", "comp.lang.c", true, "1-4"},
      {"comp.lang.c: 1-9223372036854775807", "comp.lang.c", true, "1-9223372036854775807"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    Newsrc newsrc = Newsrc::Parse(row.line);
    // The streamed text is evaluated only if the check fails, so indexing Problems() does not
    // touch an empty list when all is well.
    EXPECT_TRUE(newsrc.Problems().empty()) << newsrc.Problems()[0].text;
    ASSERT_EQ(newsrc.Groups().size(), 1u);
    EXPECT_EQ(newsrc.Groups()[0].name, row.group);
    EXPECT_EQ(newsrc.Groups()[0].subscribed, row.subscribed);
    EXPECT_EQ(newsrc.Groups()[0].read.Text(), row.read);
  }
}

TEST(NewsrcTest, LinesThatCanNotBeReadAreProblemsAndTheOthersStillCount) {
  struct Row {
    std::string line;
    std::string problem;
  };
  // A bad range costs the whole line, group included, not just that item. Names are quoted up to
  // 80 characters, which keeps the message short for a name of 300. 9223372036854775808 is one
  // above INT64_MAX and must be refused, not wrapped. A backward range is reported here, although
  // ReadRanges::Add passes over it silently.
  const Row rows[] = {
      {"comp.lang.c 1-5", "no \":\" or \"!\" follows the group name"},
      {"options -n all", "no \":\" or \"!\" follows the group name"},
      {"a/b: 1-5", "\"a/b\" is no usable group name"},
      {"..: 1", "\"..\" is no usable group name"},
      {": 1-5", "\"\" is no usable group name"},
      {"comp lang: 1", "\"comp lang\" is no usable group name"},
      {std::string(300, 'g') + ":", "\"" + std::string(80, 'g') + "...\" is no usable group name"},
      {"comp.lang.c: 1-x", "comp.lang.c: \"1-x\" is no article number or range"},
      {"comp.lang.c: -5", "comp.lang.c: \"-5\" is no article number or range"},
      {"comp.lang.c: 1-2-3", "comp.lang.c: \"1-2-3\" is no article number or range"},
      {"comp.lang.c: 9-3", "comp.lang.c: the range \"9-3\" runs backwards"},
      {"comp.lang.c: 1-9223372036854775808", "comp.lang.c: \"1-9223372036854775808\" is no article number or range"},
      {"comp.lang.c: 99999999999999999999999", "comp.lang.c: \"99999999999999999999999\" is no article number or range"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line.substr(0, 60));
    // The tested line stands between two good ones, with CR LF and LF endings mixed, so the check
    // covers the line number and also that parsing goes on afterwards.
    Newsrc newsrc = Newsrc::Parse("first.group: 1\r\n" + row.line + "\r\nlast.group! 2\n");
    ASSERT_EQ(newsrc.Problems().size(), 1u);
    EXPECT_EQ(newsrc.Problems()[0].line, 2u);
    EXPECT_EQ(newsrc.Problems()[0].text, row.problem);
    ASSERT_EQ(newsrc.Groups().size(), 2u);
    EXPECT_EQ(newsrc.Groups()[0].name, "first.group");
    EXPECT_EQ(newsrc.Groups()[1].name, "last.group");
  }
}

// A file that is no .newsrc is refused whole, with its groups: a binary
// file, or text of another kind, holds names nobody wants subscribed.
TEST(NewsrcTest, AFileThatIsNoNewsrcIsRefusedWhole) {
  std::string manyBad = "good.three: 1\n";
  // The <= makes one bad line more than is allowed, just enough for a refusal.
  for (size_t i = 0; i <= Newsrc::kMostProblems; ++i) manyBad += "no mark here\n";
  struct Row {
    const char* what;
    std::string text;
    std::string refusal;
  };
  // Good lines come first in these texts, so a refusal also has to drop groups that were already
  // read. The text with a NUL needs its length spelled out, as a string made from a plain literal
  // would end at that byte. The row for the long last line has no line end, so the limit can't
  // depend on finding one.
  const Row rows[] = {
      {"a NUL", std::string("good.one: 1\nbad\0.group: 1\n", 25), "line 2 holds bytes that no text file has"},
      {"an escape", "good.one: 1\n\x1b[2J: 1\n", "line 2 holds bytes that no text file has"},
      {"a DEL", "good.one: 1\ngood.two: 1\ngo\x7fod: 1\n", "line 3 holds bytes that no text file has"},
      {"a long line", "good.one: 1\ngood.two: 1," + std::string(Newsrc::kMaxLine, '1') + "\n",
       "line 2 is longer than 64 KiB"},
      {"a long last line", "good.one: 1\n" + std::string(Newsrc::kMaxLine + 2, 'g'), "line 2 is longer than 64 KiB"},
      {"many bad lines", manyBad, "more than 1000 of its lines can not be read"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Newsrc newsrc = Newsrc::Parse(row.text);
    EXPECT_EQ(newsrc.Refusal(), row.refusal);
    EXPECT_TRUE(newsrc.Groups().empty());
    EXPECT_TRUE(newsrc.Problems().empty());
  }
  // Up to the limits it is a .newsrc: tabs, CR LF, a longest line, as many
  // bad lines as are allowed.
  std::string longest = "good.two: ";
  while (longest.size() < Newsrc::kMaxLine) longest += "1,";
  // The loop adds two characters at a time to a start of ten, so it meets the limit exactly only
  // if kMaxLine is even. This check guards that.
  ASSERT_EQ(longest.size(), Newsrc::kMaxLine);
  // "no mark here\n" is 13 characters, so the cut takes off one bad line and leaves exactly
  // kMostProblems. The CR after the longest line does not count towards its length.
  Newsrc fine = Newsrc::Parse("good.one:\t1\r\n" + longest + "\r\n" + manyBad.substr(0, manyBad.size() - 13));
  EXPECT_EQ(fine.Refusal(), "");
  EXPECT_EQ(fine.Groups().size(), 3u);
  EXPECT_EQ(fine.Problems().size(), Newsrc::kMostProblems);
}

// However the bytes are cut, the reader finds what the whole text gives.
TEST(NewsrcTest, ReadInPiecesItIsTheSame) {
  const std::string text = "a.b: 1-3\r\nc.d!\nbad line\ne.f: 1,5-9\r\ng.h:";
  Newsrc whole = Newsrc::Parse(text);
  // Pieces of one byte part each CR from its LF; the larger ones cut through names and ranges at
  // varying places. The text ends without a line end, so Finish has to complete "g.h:" itself.
  for (size_t piece : {size_t(1), size_t(2), size_t(5), size_t(11)}) {
    SCOPED_TRACE(piece);
    Newsrc::Reader reader;
    for (size_t at = 0; at < text.size(); at += piece) reader.Feed(std::string_view(text).substr(at, piece));
    Newsrc read = reader.Finish();
    EXPECT_EQ(read.Text(), whole.Text());
    ASSERT_EQ(read.Problems().size(), 1u);
    EXPECT_EQ(read.Problems()[0].line, 3u);
  }
  Newsrc::Reader reader;
  // The bad byte refuses the text at once, before its line has ended. What is fed later can't undo
  // that, and "a.b", already read, is gone too.
  reader.Feed("a.b: 1\n\x01");
  EXPECT_TRUE(reader.Refused());
  reader.Feed("c.d: 1\n");
  EXPECT_TRUE(reader.Finish().Groups().empty());
}

TEST(NewsrcTest, BlankLinesAreSkippedAndAGroupListedTwiceKeepsItsFirstLine) {
  Newsrc newsrc = Newsrc::Parse("\n  \na.b: 1-3\n\r\nc.d!\na.b: 1-900\n");
  ASSERT_EQ(newsrc.Groups().size(), 2u);
  EXPECT_EQ(newsrc.Groups()[0].read.Text(), "1-3");
  ASSERT_EQ(newsrc.Problems().size(), 1u);
  EXPECT_EQ(newsrc.Problems()[0].line, 6u);
  EXPECT_EQ(newsrc.Problems()[0].text, "a.b is listed before; this line is left out");
  EXPECT_TRUE(Newsrc::Parse("").Groups().empty());
}

TEST(NewsrcTest, TextReadsBackAsTheSameGroups) {
  Newsrc newsrc;
  ReadRanges read;
  read.Add(1, 120);
  read.Add(123);
  read.Add(125, 130);
  newsrc.Add({"comp.lang.c", true, read});
  newsrc.Add({"alt.test", true, {}});
  newsrc.Add({"rec.arts.sf", false, read});
  std::string text = newsrc.Text();
  // A group with nothing read ends right after its mark, without a blank. The order is that of the
  // Add calls.
  EXPECT_EQ(text, "comp.lang.c: 1-120,123,125-130\nalt.test:\nrec.arts.sf! 1-120,123,125-130\n");
  Newsrc again = Newsrc::Parse(text);
  EXPECT_TRUE(again.Problems().empty());
  ASSERT_EQ(again.Groups().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(again.Groups()[i].name, newsrc.Groups()[i].name);
    EXPECT_EQ(again.Groups()[i].subscribed, newsrc.Groups()[i].subscribed);
    EXPECT_EQ(again.Groups()[i].read.Ranges(), newsrc.Groups()[i].read.Ranges());
  }
}

TEST(NewsrcTest, MergedIntoAnotherReadersFileReplacesOnlyItsOwnGroups) {
  Newsrc ours;
  ReadRanges read;
  read.Add(1, 10);
  ours.Add({"comp.lang.c", true, read});
  ours.Add({"alt.test", true, {}});
  struct Row {
    std::string old;
    std::string merged;
  };
  // A group we hold replaces its line where it stands, and its duplicates are dropped; groups the
  // old text lacks follow at the end in our order. Other lines stay byte for byte, even unreadable
  // ones and those with CR LF, while a replaced line ends in LF. An unfinished last line such as
  // "z.z!" gets its line end first, or the next group would run into it. "comp.lang.c:9-3" is
  // replaced too: its name counts although its range is bad.
  const Row rows[] = {
      {"", "comp.lang.c: 1-10\nalt.test:\n"},
      {"rec.arts.sf: 1-5\n", "rec.arts.sf: 1-5\ncomp.lang.c: 1-10\nalt.test:\n"},
      {"alt.test! 1-900\r\nrec.x: 1\r\n", "alt.test:\nrec.x: 1\r\ncomp.lang.c: 1-10\n"},
      {"comp.lang.c: 1-3\ncomp.lang.c: 1-4\nz.z!", "comp.lang.c: 1-10\nz.z!\nalt.test:\n"},
      {"junk without mark\na/b: 1\n\ncomp.lang.c:9-3\n", "junk without mark\na/b: 1\n\ncomp.lang.c: 1-10\nalt.test:\n"},
  };
  for (const Row& row : rows) EXPECT_EQ(ours.MergedInto(row.old), row.merged) << row.old;
}

// The group folder's side: which stored articles a .newsrc marks read, and
// what the folder hands to another reader as read.
class NewsrcFolderTest : public TempHomeTest {
 protected:
  void SetUp() override {
    fs::create_directories(group_);
    news_.SetTo((Home() + "/News").c_str());
    GroupFolder folder(news_, "comp.lang.c");
    ASSERT_EQ(folder.WriteServer("news"), B_OK);
    // The folder starts as one from which nothing was fetched; a test that needs a last article
    // number writes its own.
    ASSERT_EQ(folder.WriteLastArticle(GroupFolder::kNoArticle), B_OK);
  }
  // Plants the attributes as raw bytes: the state with its closing NUL, the number as the four
  // bytes of the int32 in the machine's own order.
  void Article(const std::string& name, int32 number, const std::string& state) {
    disk::Write(group_ + "/" + name, "Subject: x\n");
    disk::SetXattr(group_ + "/" + name, "NEWS:state", state + '\0');
    disk::SetXattr(group_ + "/" + name, "NEWS:msgnumber", std::string(reinterpret_cast<const char*>(&number), 4));
  }
  // Takes off the stored NUL. A file without the attribute gives an empty string, which no real
  // state equals.
  std::string State(const std::string& name) const {
    std::string state = disk::Xattr(group_ + "/" + name, "NEWS:state").value_or("");
    return state.empty() ? state : state.substr(0, state.size() - 1);
  }

  // Set while the fixture is constructed, before SetUp, so Home() has to be usable as soon as the
  // base class is built.
  std::string group_ = Home() + "/News/comp.lang.c";
  BDirectory news_;
};

TEST_F(NewsrcFolderTest, MarkReadTakesTheStoredUnreadArticlesInTheRanges) {
  Article("a", 2, "unread");
  Article("b", 5, "unread");
  Article("c", 6, "read");
  Article("d", 9, "unread");
  disk::Write(group_ + "/notes.txt", "mine\n");
  ReadRanges read;
  read.Add(1, 6);
  // A start value that can't be the answer, so a count that is never written is noticed.
  size_t marked = 99;
  GroupFolder folder(news_, "comp.lang.c");
  EXPECT_EQ(folder.MarkRead(read, &marked), B_OK);
  // Articles 2 and 5 count. Article 6 is in the range but was read before, and 9 lies outside it.
  EXPECT_EQ(marked, 2u);
  EXPECT_EQ(State("a"), "read");
  EXPECT_EQ(State("b"), "read");
  EXPECT_EQ(State("d"), "unread");
  // A file that is no article must not gain a state.
  EXPECT_EQ(State("notes.txt"), "");
}

TEST_F(NewsrcFolderTest, ReadArticlesAreAllUpToTheLastFetchedButTheUnreadOnes) {
  GroupFolder folder(news_, "comp.lang.c");
  EXPECT_EQ(folder.ReadArticles().Text(), "") << "nothing fetched yet";
  Article("a", 4, "unread");
  Article("b", 5, "read");
  Article("c", 7, "unread");
  Article("d", 12, "read");  // above the last fetched: a renumbering server
  Article("e", 7, "read");   // the same number twice stays unread
  disk::Write(group_ + "/notes.txt", "mine\n");
  ASSERT_EQ(folder.WriteLastArticle(10), B_OK);
  // From 1-10 the unread 4 and 7 are taken out, leaving 1-3, 5-6 and 8-10. Numbers without a
  // stored article, such as 1, count as read. Above the last fetched number only articles stored
  // as read are added, here 12.
  EXPECT_EQ(folder.ReadArticles().Text(), "1-3,5-6,8-10,12");
}

}  // namespace
