// SPDX-License-Identifier: GPL-3.0-or-later
// The store side of the handler tests: subscribed group folders, article
// and outgoing files, their attributes read back with plain POSIX calls,
// and the request messages of a batch.
#pragma once

#include <sys/xattr.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "kit/storage/Entry.h"
#include "store/GroupFolder.h"
#include "store/NewsFile.h"
#include "tests/nntp/EngineHarness.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/ScriptedServer.h"

using Reply = ScriptedReply;
using Lines = std::vector<std::string>;

class HandlerTest : public EngineTest {
 protected:
  void Subscribe(const std::string& group, const std::string& server, int32 last = -1) {
    GroupFolder folder(alldirs->News(), group);
    ASSERT_EQ(folder.Create(), B_OK);
    ASSERT_EQ(folder.WriteServer(server), B_OK);
    ASSERT_EQ(folder.WriteLastArticle(last), B_OK);
  }

  std::string GroupPath(const std::string& group) const { return Home() + "/News/" + group; }
  std::string ArticlePath(const std::string& group, const std::string& name) const {
    return GroupPath(group) + "/" + name;
  }
  std::string OutboxPath(const std::string& name) const { return Home() + "/News/out/" + name; }
  std::string ServerFilePath(const std::string& server) const {
    return ConfigHome() + "/Parchlet/server/" + server;
  }

  static std::optional<std::string> Attr(const std::string& path, const std::string& name) {
    return disk::Xattr(path, name);
  }
  // A string attribute as written: the text and its NUL.
  static std::optional<std::string> Text(const std::string& path, const std::string& name) {
    std::optional<std::string> value = Attr(path, name);
    if (!value || value->empty() || value->back() != '\0') return std::nullopt;
    value->pop_back();
    return value;
  }
  static std::optional<int32> Int32(const std::string& path, const std::string& name) {
    std::optional<std::string> value = Attr(path, name);
    if (!value || value->size() != sizeof(int32)) return std::nullopt;
    int32 number;
    std::memcpy(&number, value->data(), sizeof number);
    return number;
  }
  int32 LastArticle(const std::string& group) const {
    return Int32(GroupPath(group), GroupFolder::kAttrLastArticle).value_or(-999);
  }

  // Every entry of a group folder, sorted.
  Lines Files(const std::string& group) const {
    Lines names;
    BDirectory folder(GroupPath(group).c_str());
    BEntry entry;
    char name[B_FILE_NAME_LENGTH];
    while (folder.GetNextEntry(&entry) == B_OK && entry.GetName(name) == B_OK) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
  }

  // An article file as header retrieval leaves it, or an outgoing one.
  void WriteArticle(const std::string& path, const std::string& content, const char* state,
                    const char* location) {
    NewsFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
    ASSERT_EQ(file.InitCheck(), B_OK);
    file.Write(content.data(), content.size());
    if (state) file.SetStatus(state);
    if (location) file.SetLocation(location);
  }

  static BMessage WithGroup(uint32 what, const std::string& group) {
    BMessage message(what);
    message.AddString(field::kGroup, group);
    return message;
  }
  static BMessage GetBodyOf(const std::string& group, int32 number, const std::string& filename) {
    BMessage message = WithGroup(GET_BODY, group);
    message.AddInt32(field::kMsgNumber, number);
    message.AddString(field::kFilename, filename);
    return message;
  }
  static BMessage GetList(const std::string& server) {
    BMessage message(GET_GROUPLIST);
    message.AddString(field::kServer, server);
    return message;
  }
  static BMessage PostArticle(const std::string& name) {
    BMessage message(POST_ARTICLE);
    message.AddString(field::kMessageId, name);
    return message;
  }

  // The commands after the connection's own set-up: MODE READER, the
  // CAPABILITIES that asks whether the server compresses, and what asks
  // whether it has overview lines.
  static bool IsSetUp(const std::string& command) {
    return command == "MODE READER" || command == "CAPABILITIES" || command == "LIST OVERVIEW.FMT";
  }
  static Lines ReaderCommands(const ScriptedServer& server) {
    Lines commands;
    for (const std::string& command : server.Commands())
      if (!IsSetUp(command)) commands.push_back(command);
    return commands;
  }

  // A HEAD reply: status line, the header lines, the end marker.
  static Reply Head(int32 number, const std::string& id, const std::string& headers) {
    return Reply::Text("221 " + std::to_string(number) + " <" + id + "> head\n" + headers + ".");
  }
  static std::string HeadersOf(int32 number) {
    return "From: poster" + std::to_string(number) + "@example.net\nSubject: article " +
           std::to_string(number) + "\nLines: " + std::to_string(number % 7) + "\n";
  }
  static std::string IdOf(int32 number) { return "art" + std::to_string(number) + "@example.net"; }
  static void ServeHeads(ScriptedServer& server, int32 first, int32 last) {
    for (int32 n = first; n <= last; ++n) server.On("HEAD " + std::to_string(n), Head(n, IdOf(n), HeadersOf(n)));
  }
};
