// SPDX-License-Identifier: GPL-3.0-or-later
// The group list sink as LIST feeds it: the names sorted by their bytes
// however many runs they fill, the stored list and its login kept until
// the new list is whole, and nothing left behind by a list that did not
// come whole.
#include "store/GroupListSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "store/GroupFlags.h"
#include "store/NewsDirs.h"
#include "store/ServerFile.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace {

using Lines = std::vector<std::string>;
constexpr char kServer[] = "news.example:119";

class GroupListSinkTest : public TempHomeTest, public ::testing::WithParamInterface<size_t> {
 protected:
  void SetUp() override {
    dirs_ = std::make_unique<NewsDirs>();
    alldirs = dirs_.get();
    ServerFile file(alldirs->Servers(), kServer);
    ASSERT_EQ(file.Create(), B_OK);
    ASSERT_EQ(file.WriteLogin("reader", "pw", true), B_OK);
    ASSERT_EQ(file.WriteGroupList({"old.group"}), B_OK);
  }
  void TearDown() override { alldirs = nullptr; }
  std::string Path() const { return ConfigHome() + "/Parchlet/server/" + kServer; }
  std::string Stored() const { return disk::Read(Path()); }
  // Only the server file is in the server folder.
  Lines Entries() const {
    Lines names;
    for (const auto& entry : std::filesystem::directory_iterator(ConfigHome() + "/Parchlet/server"))
      names.push_back(entry.path().filename());
    return names;
  }

  std::unique_ptr<NewsDirs> dirs_;
};

// Names in a shuffled order, with a shared prefix, bytes above 127, upper
// case and a name given twice.
Lines Names() {
  Lines names{"comp.lang.c", "alt.test", "comp.lang", "Comp.upper", "caf\xc3\xa9.fr", "zzz.last", "comp.lang.c"};
  for (int i = 0; i < 500; ++i) names.push_back("hier" + std::to_string((i * 37) % 500) + ".group");
  return names;
}

}  // namespace

TEST_P(GroupListSinkTest, StoresTheNamesSortedByTheirBytesWhateverTheRuns) {
  GroupListSink sink(alldirs->Servers(), kServer, GetParam());
  Lines names = Names();
  for (const std::string& name : names) sink.Add(name, "y");
  // Counted as listed, but left out: shown, they could steer a terminal.
  sink.Add("alt.\x1b[31mred", "y");
  sink.Add("alt.bell\a", "m");
  EXPECT_EQ(sink.Count(), names.size() + 2);
  EXPECT_EQ(Stored(), "old.group\n") << "kept until the new list is whole";
  sink.Sort();
  ASSERT_EQ(sink.Commit(), B_OK);
  std::sort(names.begin(), names.end());
  std::string expected;
  for (const std::string& name : names) expected += name + "\n";
  EXPECT_EQ(Stored(), expected);
  std::string login, password;
  EXPECT_EQ(ServerFile(alldirs->Servers(), kServer).ReadLogin(&login, &password), B_OK);
  EXPECT_EQ(login, "reader");
  EXPECT_EQ(Entries(), Lines{kServer});
}

// Beside the list, not in it, and only once the list is whole.
TEST_P(GroupListSinkTest, KeepsTheFlagsOfTheGroupsNotPlainlyOpen) {
  {
    GroupListSink dropped(alldirs->Servers(), kServer, GetParam());
    dropped.Add("comp.moderated", "m");
  }
  EXPECT_EQ(group_flags::Of(kServer, "comp.moderated"), "y");
  GroupListSink sink(alldirs->Servers(), kServer, GetParam());
  for (const std::string& name : Names()) sink.Add(name, "y");
  sink.Add("comp.moderated", "m");
  sink.Add("alias.group", "=misc.test");
  sink.Sort();
  ASSERT_EQ(sink.Commit(), B_OK);
  EXPECT_EQ(group_flags::Of(kServer, "comp.moderated"), "m");
  EXPECT_EQ(group_flags::Of(kServer, "alias.group"), "=misc.test");
  EXPECT_EQ(group_flags::Of(kServer, "alt.test"), "y");
}

TEST_P(GroupListSinkTest, AListThatDidNotComeWholeLeavesTheStoredOneAndNothingElse) {
  {
    GroupListSink sink(alldirs->Servers(), kServer, GetParam());
    for (const std::string& name : Names()) sink.Add(name, "y");
  }
  EXPECT_EQ(Stored(), "old.group\n");
  EXPECT_EQ(Entries(), Lines{kServer});
}

TEST_P(GroupListSinkTest, AnEmptyListIsAnEmptyFile) {
  GroupListSink sink(alldirs->Servers(), kServer, GetParam());
  sink.Sort();
  ASSERT_EQ(sink.Commit(), B_OK);
  EXPECT_EQ(Stored(), "");
}

// One run in memory; runs of a few names; a run for each name.
INSTANTIATE_TEST_SUITE_P(RunSizes, GroupListSinkTest, ::testing::Values(GroupListSink::kRunBytes, 64, 1));
