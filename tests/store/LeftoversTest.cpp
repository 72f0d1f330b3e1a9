// SPDX-License-Identifier: GPL-3.0-or-later
// What a killed process left half-written under staged names: files and
// folders of processes that no longer run go the next time the folder is
// written (a group list, a body, a subscription); a running process's stay.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "kit/storage/Directory.h"
#include "store/ServerFile.h"
#include "store/StagedArticle.h"
#include "store/StagedFile.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// No process has this id: ids stay below 2^22 on Linux.
const std::string kDead = std::string(StagedFile::kPrefix) + "99999999.";
// Process 1 always runs.
const std::string kRunning = std::string(StagedFile::kPrefix) + "1.";

class LeftoversTest : public TempHomeTest {
 protected:
  std::string Folder(const std::string& name) {
    std::string path = Home() + "/" + name;
    fs::create_directories(path);
    return path;
  }
  // A staged file and a staged folder of each kind of process.
  static void Leave(const std::string& folder) {
    disk::Write(folder + "/" + kDead + "1", "half a list");
    fs::create_directory(folder + "/" + kDead + "2");
    disk::Write(folder + "/" + kRunning + "1", "still being written");
  }
  static std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
  }
};

TEST_F(LeftoversTest, OnlyThoseOfProcessesThatNoLongerRunGo) {
  const std::string path = Folder("any");
  Leave(path);
  disk::Write(path + "/kept", "");
  // A folder that is not empty is no staged group: it stays.
  fs::create_directory(path + "/" + kDead + "3");
  disk::Write(path + "/" + kDead + "3/inside", "");
  // Nor is a link under a staged name: nothing of ours makes one.
  fs::create_symlink("kept", path + "/" + kDead + "4");
  StagedFile::RemoveLeftovers(BDirectory(path.c_str()));
  EXPECT_EQ(Entries(path), (std::set<std::string>{"kept", kRunning + "1", kDead + "3", kDead + "4"}));
}

TEST_F(LeftoversTest, AServerListGoesWithTheNextList) {
  const std::string path = Folder("servers");
  Leave(path);
  BDirectory servers(path.c_str());
  ASSERT_EQ(ServerFile(servers, "news").WriteGroupList({"alt.test"}), B_OK);
  EXPECT_EQ(Entries(path), (std::set<std::string>{"news", kRunning + "1"}));
}

TEST_F(LeftoversTest, ABodyGoesWithTheNextBodyOfItsGroup) {
  const std::string path = Folder("group");
  disk::Write(path + "/a@example", "Subject: a\n");
  Leave(path);
  BDirectory group(path.c_str());
  StagedArticle article(group, "a@example");
  article.Append("Subject: a\n\nbody\n");
  ASSERT_EQ(article.Commit(1), B_OK);
  EXPECT_EQ(Entries(path), (std::set<std::string>{"a@example", kRunning + "1"}));
  EXPECT_EQ(disk::Read(path + "/a@example"), "Subject: a\n\nbody\n");
}

}  // namespace
