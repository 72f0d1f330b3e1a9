// SPDX-License-Identifier: GPL-3.0-or-later
// parchlet-sync save against the scripted server: a file posted in three
// yEnc parts, saved while one part is missing and again once a repost
// brings it; attachments of single articles; what is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/EncodedFiles.h"
#include "tests/support/ScriptedServer.h"
#include "tests/tools/ToolHome.h"

namespace fs = std::filesystem;

namespace {

using Reply = ScriptedReply;
using namespace encoded_files;

// Runs the save command against scripted articles and compares the files it writes with the bytes
// that were encoded. SetUp lists the server, subscribes the group and makes the target folder; a
// test then scripts GROUP and calls Offer, runs headers so that the articles are known, and only
// then runs save. Offer answers HEAD by number and ARTICLE by message-id, and Saved reads a result
// back from the folder Out names.
constexpr char kGroup[] = "alt.binaries.test";

class SyncSaveTest : public ToolHomeTest {
 protected:
  void SetUp() override {
    SyncOk({"add-server", server_.ServerName()});
    SyncOk({"subscribe", "--force", "--backlog", "all", server_.ServerName(), kGroup});
    // A save into a folder that does not exist is refused, so the folder has to be there before a
    // test runs.
    fs::create_directory(Out());
  }
  // Article `number` with this subject and body: its header and its whole text.
  void Offer(int number, const std::string& subject, const std::string& body) {
    std::string id = "n" + std::to_string(number) + "@bin.example";
    std::string head = "Subject: " + subject + "\nFrom: Poster <p@example.net>\nMessage-ID: <" + id + ">\n";
    // The head ends with a newline, so the added "." stands on a line of its own and ends the
    // reply. In the ARTICLE reply below, the body must end with a newline for the same reason.
    server_.On("HEAD " + std::to_string(number), Reply::Text("221 " + std::to_string(number) + " <" + id + "> head\n" + head + "."));
    server_.On("ARTICLE <" + id + ">", Reply::Text("220 " + std::to_string(number) + " <" + id + "> article\n" + head + "\n" + body + "."));
  }
  std::string Out() const { return Home() + "/saved"; }
  // Reads in binary so that no byte is changed. A file that can't be opened gives an empty string,
  // not an error.
  std::string Saved(const std::string& name) const {
    std::ifstream in(Out() + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // Parts count from 1 and hold 10000 bytes each: part 1 starts at offset 0, part 2 at 10000, part
  // 3 at 20000.
  std::string Part(int part) const {
    return YencPart(file_, "joined.bin", part, 3, size_t(part - 1) * 10000, part == 3 ? 10000 : 10000);
  }
  static std::string Subject(int part) { return "Holiday \"joined.bin\" yEnc (" + std::to_string(part) + "/3)"; }

  ScriptedServer server_;
  std::string file_ = Random(30000, 4);
};

TEST_F(SyncSaveTest, AFileInPartsIsSavedWithAPartMissingAndWholeOnceItCame) {
  // Two articles numbered within 1 to 3: the gap is number 2. This reply is for the first headers
  // run; a second GROUP rule further down answers the next one.
  server_.On("GROUP alt.binaries.test", Reply::Line("211 2 1 3 alt.binaries.test"), 1);
  Offer(1, Subject(1), Part(1));
  Offer(3, Subject(3), Part(3));
  server_.On("HEAD 2", Reply::Line("423 no such article"));
  SyncOk({"headers"});
  // Any part stands for the whole file.
  ToolResult first = Sync({"save", kGroup, "n3@bin.example", "--to", Out()});
  // A file was written, yet the exit code is 1, because it is not whole.
  EXPECT_EQ(first.exitCode, 1);
  EXPECT_EQ(first.out, Out() + "/joined.bin (2 of 3 parts: missing 2)\n");
  std::string partly = Saved("joined.bin");
  // The checks below cut at 20000, and substr throws when the string is shorter than that, so a
  // wrong size has to stop the test here.
  ASSERT_EQ(partly.size(), file_.size());
  // Part 3 sits at its own offset and did not move up behind part 1; the hole from 10000 to 19999
  // is filled with zero bytes.
  EXPECT_TRUE(partly.substr(20000) == file_.substr(20000));
  EXPECT_EQ(partly.substr(10000, 10000), std::string(10000, '\0'));

  // The missing part comes again as a new article.
  server_.On("GROUP alt.binaries.test", Reply::Line("211 3 1 4 alt.binaries.test"));
  // Number 4 carries the subject (2/3), so it fills the gap although its article number comes
  // after part 3.
  Offer(4, Subject(2), Part(2));
  SyncOk({"headers"});
  // The name joined.bin is taken by the partial file, so the whole one gets " (2)" before the
  // extension.
  EXPECT_EQ(SyncOk({"save", kGroup, "n1@bin.example", "--to", Out()}), Out() + "/joined (2).bin\n");
  EXPECT_TRUE(Saved("joined (2).bin") == file_);
  // The first file is as it was.
  EXPECT_TRUE(Saved("joined.bin") == partly);
  // Every body came by its message-id, each once.
  std::vector<std::string> commands = server_.Commands();
  // The two saves need five bodies, n1 and n3 and then n1, n3 and n4. A count of 1 for each shows
  // that the second save did not ask the server again for the first two.
  for (const char* id : {"n1", "n3", "n4"})
    EXPECT_EQ(std::count(commands.begin(), commands.end(), std::string("ARTICLE <") + id + "@bin.example>"), 1) << id;
}

TEST_F(SyncSaveTest, EachAttachmentOfAnArticleIsSaved) {
  server_.On("GROUP alt.binaries.test", Reply::Line("211 1 1 1 alt.binaries.test"));
  std::string body = "Two files.\n" + Uu(kPng, "dot.png") + Yenc(file_, "../../evil.bin", 0x1234, true);
  Offer(1, "two files", body);
  SyncOk({"headers"});
  ToolResult saved = Sync({"save", kGroup, "n1@bin.example", "--to", Out()});
  EXPECT_EQ(saved.exitCode, 1);
  // A file whose CRC differs is still written, with a note, and makes the exit code 1. Of the name
  // "../../evil.bin" only the last component is used, so it lands in the target folder.
  EXPECT_EQ(saved.out, Out() + "/dot.png\n" + Out() + "/evil.bin (damaged: CRC differs)\n");
  EXPECT_TRUE(Saved("dot.png") == kPng);
  EXPECT_TRUE(Saved("evil.bin") == file_);
  EXPECT_FALSE(fs::exists(Home() + "/evil.bin"));
}

TEST_F(SyncSaveTest, WhatCanNotBeSavedIsSaid) {
  server_.On("GROUP alt.binaries.test", Reply::Line("211 1 1 1 alt.binaries.test"));
  Offer(1, "just talk", "No file here.\n");
  SyncOk({"headers"});
  ToolResult nothing = Sync({"save", kGroup, "n1@bin.example", "--to", Out()});
  EXPECT_EQ(nothing.exitCode, 1);
  EXPECT_EQ(nothing.err, "parchlet-sync: n1@bin.example holds no attachment\n");
  // This article has no attachment either, but the error names only the folder: a bad folder is
  // told of first.
  ToolResult noFolder = Sync({"save", kGroup, "n1@bin.example", "--to", Home() + "/nowhere"});
  EXPECT_EQ(noFolder.exitCode, 1);
  EXPECT_EQ(noFolder.err, "parchlet-sync: Can not open the folder \"" + Home() + "/nowhere\"\n");
  ToolResult noTo = Sync({"save", kGroup, "n1@bin.example"});
  // A missing option is a usage error and gives 2, where a save that fails gives 1. Only the first
  // line of the message is compared.
  EXPECT_EQ(noTo.exitCode, 2);
  EXPECT_EQ(noTo.err.substr(0, noTo.err.find('\n')), "parchlet-sync: save needs --to DIR");
}

}  // namespace
