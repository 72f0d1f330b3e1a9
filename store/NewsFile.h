// SPDX-License-Identifier: GPL-3.0-or-later
// An article file: the article text as content, and typed attributes that
// describe it so that lists are built from attributes alone. Every reader
// and writer of these attributes goes through this class.
#pragma once

#include <optional>
#include <string>

#include "store/ArticleHeader.h"
#include "store/TextFile.h"

// "NEWS:state" read as one value; kMissing when the attribute is absent,
// kOther for a text that is none of the four.
enum class ArticleState { kMissing, kUnread, kRead, kPending, kSent, kOther };

class NewsFile : public TextFile {
 public:
  static constexpr const char* kMimeType = "message/news";

  // "NEWS:state" values.
  static constexpr const char* kStateUnread = "unread";
  static constexpr const char* kStateRead = "read";
  static constexpr const char* kStatePending = "pending";
  static constexpr const char* kStateSent = "sent";
  // "PARCH:location" values.
  static constexpr const char* kLocationRemote = "remote";
  static constexpr const char* kLocationLocal = "local";

  static constexpr const char* kAttrSubject = "NEWS:subject";
  static constexpr const char* kAttrFrom = "NEWS:from";
  static constexpr const char* kAttrDate = "NEWS:date";
  static constexpr const char* kAttrLines = "NEWS:lines";
  static constexpr const char* kAttrState = "NEWS:state";
  static constexpr const char* kAttrNewsgroup = "NEWS:newsgroup";
  static constexpr const char* kAttrMsgNumber = "NEWS:msgnumber";
  static constexpr const char* kAttrMsgID = "PARCH:msgid";
  static constexpr const char* kAttrLocation = "PARCH:location";
  static constexpr const char* kAttrPostServer = "PARCH:PostServer";
  // An outgoing article: what the server last said when it refused it.
  static constexpr const char* kAttrRefusal = "PARCH:refusal";
  // Seconds since the epoch, as int64 values: when the header arrived
  // (what an unreadable Date sorts by), then the Date header as read
  // (absent when it can not be read).
  static constexpr const char* kAttrTime = "PARCH:time";
  // int32: what the score rules gave the article when its header was
  // stored or last rescored (absent: 0); the size of the whole article in
  // bytes, as the server's overview gave it (absent when it did not).
  static constexpr const char* kAttrScore = "PARCH:score";
  static constexpr const char* kAttrBytes = "PARCH:bytes";

  // The buffer sizes readers use: states and locations; group and server
  // names; subjects, authors, dates and message-ids.
  static constexpr int32 kStateSize = 20;
  static constexpr int32 kNameSize = 200;
  static constexpr int32 kTextSize = 1000;

  // The most bytes (without the NUL) each text attribute takes. Together
  // they leave every article's attributes well inside the one 4 KiB block
  // that ext4 gives them, with room for more; longer values are cut at a
  // character boundary. Subjects keep all a reader ever shows.
  static constexpr size_t kMaxSubject = kTextSize - 1;
  static constexpr size_t kMaxFrom = 511;
  static constexpr size_t kMaxDate = 127;
  // A message-id is a file name too, so it is never longer in practice.
  static constexpr size_t kMaxMsgID = 255;
  // Names, and the short texts the program writes itself.
  static constexpr size_t kMaxName = kNameSize - 1;

  NewsFile();
  NewsFile(BDirectory* folder, const char* name, uint32 mode);
  NewsFile(const char* path, uint32 mode);
  NewsFile(const BEntry* entry, uint32 mode);
  NewsFile(const entry_ref* ref, uint32 mode);
  NewsFile(const TextFile& file);

  // Sets the file's MIME type to kMimeType.
  status_t SetNewsType();

  // Setters return the bytes written or a negative status. String getters
  // always end the text with a NUL inside the buffer, cutting a longer
  // value to size - 1 bytes, and return the bytes read or a negative
  // status (missing attribute). Integer getters return 4 or a negative
  // status and leave *value alone on failure.
  ssize_t SetSubject(const char* subject);
  ssize_t GetSubject(char* buffer, int32 size) const;
  ssize_t SetAuthor(const char* author);
  ssize_t GetAuthor(char* buffer, int32 size) const;
  ssize_t SetDate(const char* date);
  ssize_t GetDate(char* buffer, int32 size) const;
  ssize_t SetLines(const int32* lines);
  ssize_t GetLines(int32* lines) const;
  ssize_t SetStatus(const char* state);
  ssize_t GetStatus(char* buffer, int32 size) const;
  ssize_t SetGroup(const char* group);
  ssize_t GetGroup(char* buffer, int32 size) const;
  ssize_t SetMsgNumber(const int32* number);
  ssize_t GetMsgNumber(int32* number) const;
  ssize_t SetMsgID(const char* id);
  ssize_t GetMsgID(char* buffer, int32 size) const;
  ssize_t SetLocation(const char* location);
  ssize_t GetLocation(char* buffer, int32 size) const;
  ssize_t SetPostServer(const char* server);
  ssize_t GetPostServer(char* buffer, int32 size) const;

  // Typed views of the same attributes.
  ArticleState State() const;
  // The same with the status of the read: B_OK, or why the state can't be
  // read (and *state is kMissing).
  status_t ReadState(ArticleState* state) const;
  status_t SetState(ArticleState state);
  // An "unread" article becomes "read"; any other state is left alone.
  status_t MarkRead();
  // The body is stored ("PARCH:location" is "local").
  bool HasBody() const;
  status_t SetHasBody(bool local);
  // Written whole by header retrieval: it has a number and a message-id.
  bool IsWhole() const;
  // The message-id as stored; "" when missing.
  std::string MsgID() const;
  // The post server as stored; "" when missing.
  std::string PostServer() const;
  // The newsgroup as stored; "" when missing.
  std::string Group() const;
  // The server's last refusal of an outgoing article, cut to kMaxName
  // bytes; "" when it was never refused. An empty text removes it.
  std::string Refusal() const;
  status_t SetRefusal(const std::string& text);
  // The list cells as stored; nothing when missing.
  std::optional<std::string> Subject() const;
  std::optional<std::string> Author() const;
  std::optional<std::string> Date() const;
  std::optional<int32> Lines() const;
  // When the header arrived and the Date header's time; nothing when
  // missing (or, for the date, when it could not be read).
  struct Times {
    std::optional<int64> fetched;
    std::optional<int64> date;
  };
  Times ReadTimes() const;
  status_t SetTimes(int64 fetched, std::optional<int64> date);
  // The article's number on its server; nothing when missing.
  std::optional<int32> MsgNumber() const;
  // The score as stored, 0 when there is none; the size, nothing when
  // missing.
  int32 Score() const;
  status_t SetScore(int32 score);
  std::optional<int32> Bytes() const;
  status_t SetBytes(int32 bytes);
  static const char* StateText(ArticleState state);
  // The header block, read from the file's start up to its first empty
  // line: a long body is never read.
  ArticleHeader ReadHeaderBlock();

 private:
  ssize_t WriteText(const char* attr, const char* text, size_t limit);
  ssize_t ReadText(const char* attr, char* buffer, int32 size) const;
  ssize_t WriteInt32(const char* attr, const int32* value);
  ssize_t ReadInt32(const char* attr, int32* value) const;
  std::optional<std::string> TextOf(ssize_t (NewsFile::*get)(char*, int32) const) const;
};
