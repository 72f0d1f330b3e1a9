// SPDX-License-Identifier: GPL-3.0-or-later
// LIST into the server file, against the scripted server.
#include <gtest/gtest.h>

#include "store/GroupFlags.h"
#include "tests/nntp/HandlerFixture.h"

namespace {

// Names count down, so the reply is never in sorted order: ListOf(3) sends group.3, group.2,
// group.1. The article number on each line matches the number in the name.
std::string ListOf(int count) {
  std::string text = "215 list of newsgroups follows\n";
  for (int i = count; i >= 1; --i) text += "group." + std::to_string(i) + " " + std::to_string(i) + " 1 y\n";
  return text + ".";
}

class GroupListTest : public HandlerTest {
 protected:
  // The old list and the login share one file, the names as its content and the login as
  // attributes. A test can so check that one is replaced or kept without harm to the other.
  void StoreOldList(const ScriptedServer& server) {
    StoreLogin(server.ServerName(), "reader", "pw");
    disk::Write(ServerFilePath(server.ServerName()), "old.group\n");
  }
};

// The old list holds old.group, which the reply lacks, so the exact content check also proves that
// the new list replaces the old one instead of being merged into it.
TEST_F(GroupListTest, StoresTheNamesSortedAndKeepsTheLogin) {
  ScriptedServer server({{"LIST", Reply::Text("215 list follows\nmisc.test 3 1 y\nalt.test 10 2 y\n"
                                              "comp.lang.c 500 1 m\n.")}});
  StoreOldList(server);
  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), GetList(server.ServerName())}));

  const std::string path = ServerFilePath(server.ServerName());
  EXPECT_EQ(disk::Read(path), "alt.test\ncomp.lang.c\nmisc.test\n");
  EXPECT_EQ(Text(path, "PARCH:Login"), "reader");
  EXPECT_EQ(Text(path, "PARCH:Password"), "pw");
  EXPECT_EQ(ReaderCommands(server), Lines{"LIST"});
  EXPECT_EQ(Completions(), std::vector<uint32>{LIST_DONE});
  EXPECT_TRUE(alerts_.Texts().empty());
}

// The list keeps names alone; what it says of posting goes beside it, for
// the groups that are not plainly open, and the next list replaces it.
TEST_F(GroupListTest, KeepsThePostingFlagsBesideTheList) {
  // The first rule is good for one LIST only; the second request falls through to the next rule,
  // which opens comp.moderated and leaves local.closed out.
  ScriptedServer server({{"LIST", Reply::Text("215 list follows\nmisc.test 3 1 y\ncomp.moderated 10 2 m\n"
                                              "local.closed 5 1 n\nalias.group 1 1 =misc.test\n."),
                          1},
                         {"LIST", Reply::Text("215 list follows\ncomp.moderated 10 2 y\n.")}});
  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), GetList(server.ServerName())}));
  EXPECT_EQ(disk::Read(ServerFilePath(server.ServerName())), "alias.group\ncomp.moderated\nlocal.closed\nmisc.test\n");
  EXPECT_EQ(group_flags::Of(server.ServerName(), "comp.moderated"), "m");
  EXPECT_EQ(group_flags::Of(server.ServerName(), "local.closed"), "n");
  EXPECT_EQ(group_flags::Of(server.ServerName(), "alias.group"), "=misc.test");
  // An open group reads as "y", and so does local.closed below once the list no longer names it:
  // "y" is also the answer for a group without a kept flag.
  EXPECT_EQ(group_flags::Of(server.ServerName(), "misc.test"), "y");
  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), GetList(server.ServerName())}));
  EXPECT_EQ(group_flags::Of(server.ServerName(), "comp.moderated"), "y");
  EXPECT_EQ(group_flags::Of(server.ServerName(), "local.closed"), "y");
}

TEST_F(GroupListTest, ReportsEveryTenthGroup) {
  // 25 groups give progress at 10 and 20; the last five get no report of their own.
  ScriptedServer server({{"LIST", Reply::Text(ListOf(25))}});
  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), GetList(server.ServerName())}));
  EXPECT_EQ(Statuses(), (Lines{"Connecting to server " + server.ServerName(), "Requesting grouplist",
                               "Received 10 newsgroups", "Received 20 newsgroups", "Sorting grouplist",
                               "Writing grouplist to file", "Idle"}));
  // Calling back() on an empty vector is undefined, so the test ends here if nothing was reported.
  ASSERT_FALSE(reports_.empty());
  EXPECT_EQ(reports_.back().what, LIST_DONE);
}

TEST_F(GroupListTest, SortsByBytesAndKeepsOnlyNames) {
  // Upper case before lower case; the dot-stuffed name loses its extra dot;
  // a line without blanks is a name; a line that starts with a blank isn't.
  ScriptedServer server({{"LIST", Reply::Raw("215 list\r\nbeta 1 1 y\r\nBeta 1 1 y\r\nalpha\t2 1 y\r\n"
                                             "..dotted 1 1 y\r\nnoblanks\r\n  3 1 y\r\n\r\n.\r\n")}});
  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), GetList(server.ServerName())}));
  // Byte order puts '.' (0x2e) before 'B' (0x42) before 'a' (0x61). The tab after alpha ends the
  // name just as a blank does, and the empty line adds nothing.
  EXPECT_EQ(disk::Read(ServerFilePath(server.ServerName())), ".dotted\nBeta\nalpha\nbeta\nnoblanks\n");
}

TEST_F(GroupListTest, AListInManySmallPiecesArrivesWhole) {
  // A line such as "group.3 3 1 y" is longer than 7 bytes, so each name line is split over several
  // reads and has to be joined again.
  ScriptedServer server({{"LIST", Reply::Text(ListOf(3)).InPiecesOf(7, std::chrono::milliseconds(5))}});
  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), GetList(server.ServerName())}));
  EXPECT_EQ(disk::Read(ServerFilePath(server.ServerName())), "group.1\ngroup.2\ngroup.3\n");
  EXPECT_TRUE(alerts_.Texts().empty());
}

struct RefusalCase {
  const char* name;
  Reply reply;  // the answer to LIST
  // False leaves Connect out of the batch, so the list request finds no connection.
  bool connect;
  const char* alert;
};

class GroupListRefusal : public GroupListTest, public ::testing::WithParamInterface<RefusalCase> {};

// Each case starts from a stored list and login and must leave both as they were, with one alert
// and one LIST_FAILED.
TEST_P(GroupListRefusal, KeepsTheStoredList) {
  const RefusalCase& c = GetParam();
  ScriptedServer server({{"LIST", c.reply}});
  StoreOldList(server);
  std::vector<BMessage> batch;
  if (c.connect) batch.push_back(Connect(server.ServerName()));
  batch.push_back(GetList(server.ServerName()));
  ASSERT_TRUE(RunBatch(batch));

  const std::string path = ServerFilePath(server.ServerName());
  EXPECT_EQ(disk::Read(path), "old.group\n");
  EXPECT_EQ(Text(path, "PARCH:Login"), "reader");
  EXPECT_EQ(alerts_.Texts(), Lines{c.alert});
  EXPECT_EQ(Completions(), std::vector<uint32>{LIST_FAILED});
  // Kept in a variable so that begin() and end() belong to the same container. A failed list must
  // not end with the "Idle" status of a good one.
  Lines statuses = Statuses();
  EXPECT_TRUE(std::find(statuses.begin(), statuses.end(), "Idle") == statuses.end());
}

// LostMidList sends one whole line before the cut, which must not reach the file. NotConnected has
// a good reply ready, so only the missing connection can make it fail. The names become part of
// the test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupListRefusal,
    ::testing::Values(
        RefusalCase{"ErrorCode", Reply::Line("502 no list for you"), true,
                    "The server refused the group list: 502 no list for you"},
        RefusalCase{"LostMidList", Reply::Raw("215 list\r\nalt.a 1 1 y\r\nalt.b 1").ThenClose(), true,
                    "The connection was lost while the group list came in; the stored list was kept"},
        RefusalCase{"ClosedInsteadOfAnswer", Reply::Close(), true, "Server didn't respond"},
        RefusalCase{"NotConnected", Reply::Text(ListOf(3)), false, "Server didn't respond"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(GroupListTest, BadRequestsAreAlerted) {
  ScriptedServer server({{"LIST", Reply::Text(ListOf(3))}});
  BMessage noServer(GET_GROUPLIST);
  // Both bad requests share a batch with a good connection: the first must not keep the second
  // from being answered, and neither may send LIST. As a file name, "../escape" would lead out of
  // the server folder.
  ASSERT_TRUE(RunBatch({Connect(server.ServerName()), noServer, GetList("../escape")}));
  EXPECT_EQ(alerts_.Texts(), (Lines{"Internal: GetGrouplist(): no \"server\" string in message",
                                    "Not a usable server name: \"../escape\""}));
  EXPECT_TRUE(ReaderCommands(server).empty());
}

TEST(CompareGrouplistByAlpha, OrdersLikeStrcmpOnUnsignedBytes) {
  const std::string a = "alt.x", b = "comp.y", upper = "Comp.y", high = "\xe4.group", empty;
  // The comparison takes the addresses of string pointers, as a qsort over an array of pointers
  // passes them, hence the extra &.
  auto compare = [](const std::string* x, const std::string* y) { return CompareGrouplistByAlpha(&x, &y); };
  EXPECT_EQ(compare(&a, &b), -1);
  EXPECT_EQ(compare(&b, &a), 1);
  EXPECT_EQ(compare(&a, &a), 0);
  EXPECT_EQ(compare(&upper, &b), -1);
  // 0xe4 is 228 unsigned and sorts after 'c' (99); as a signed char it would be -28 and sort
  // first.
  EXPECT_EQ(compare(&b, &high), -1);
  // A null string pointer counts as an empty name: equal to "" and before any other.
  EXPECT_EQ(compare(nullptr, &empty), 0);
  EXPECT_EQ(compare(nullptr, &a), -1);
}

}  // namespace
