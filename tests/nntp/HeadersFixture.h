// SPDX-License-Identifier: GPL-3.0-or-later
// Header retrieval against the scripted server: one group, its GROUP reply
// and the fetch of its new headers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/nntp/HandlerFixture.h"

inline constexpr char kGroup[] = "misc.test";

class HeadersTest : public HandlerTest {
 protected:
  // A server with the group's GROUP reply; the test adds its HEAD rules.
  static void Serve(ScriptedServer& server, int32 low, int32 high, const std::string& group = kGroup) {
    server.On("GROUP " + group, Reply::Line("211 " + std::to_string(high - low + 1) + " " + std::to_string(low) +
                                            " " + std::to_string(high) + " " + group));
  }
  bool Fetch(const ScriptedServer& server) {
    return RunBatch({Connect(server.ServerName()), WithGroup(GET_HEADERS, kGroup), BMessage(DISCONNECT)});
  }
  static Lines HeadCommands(int32 first, int32 last) {
    Lines commands{std::string("GROUP ") + kGroup};
    for (int32 n = first; n <= last; ++n) commands.push_back("HEAD " + std::to_string(n));
    return commands;
  }
  static Lines FilesFor(std::vector<int32> numbers) {
    Lines names;
    for (int32 n : numbers) names.push_back(IdOf(n));
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::vector<int32> Range(int32 first, int32 last) {
    std::vector<int32> numbers;
    for (int32 n = first; n <= last; ++n) numbers.push_back(n);
    return numbers;
  }
  // The commands of one connection after its MODE READER.
  static Lines CommandsOf(const ScriptedServer& server, size_t connection) {
    Lines commands;
    for (const std::string& command : server.Commands(connection))
      if (!IsSetUp(command)) commands.push_back(command);
    return commands;
  }
  // An article file as ServeHeads serves it, with every attribute.
  void ExpectWhole(int32 number, const std::string& group = kGroup) const {
    const std::string path = ArticlePath(group, IdOf(number));
    SCOPED_TRACE(path);
    EXPECT_EQ(disk::Read(path), HeadersOf(number));
    ExpectAttributesOf(path, number, group);
  }
  // The attributes of article `number` as ServeHeads and the overview
  // lines of the tests name it.
  static void ExpectAttributesOf(const std::string& path, int32 number, const std::string& group) {
    EXPECT_EQ(Attr(path, "mime_type"), "message/news");
    EXPECT_EQ(Text(path, "NEWS:newsgroup"), group);
    EXPECT_EQ(Text(path, "NEWS:state"), "unread");
    EXPECT_EQ(Int32(path, "NEWS:msgnumber"), number);
    EXPECT_EQ(Text(path, "PARCH:msgid"), IdOf(number));
    EXPECT_EQ(Text(path, "PARCH:location"), "remote");
    EXPECT_EQ(Text(path, "NEWS:subject"), "article " + std::to_string(number));
    EXPECT_EQ(Text(path, "NEWS:from"), "poster" + std::to_string(number) + "@example.net");
    EXPECT_EQ(Int32(path, "NEWS:lines"), number % 7);
  }
};
