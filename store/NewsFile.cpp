// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/NewsFile.h"

#include <cstring>

#include "kit/storage/NodeInfo.h"
#include "store/TextCut.h"

// Keeps an article's metadata in typed attributes beside its text, so that most calls here work on
// attributes and leave the content alone. Text attributes pass through WriteText and ReadText, and
// 32-bit numbers through WriteInt32 and ReadInt32, which hold the rules on length, NUL and size.
// The typed views are built on these and turn a negative status into a default, an empty optional
// or a status_t. The pair of times has its own layout, handled by SetTimes and ReadTimes. Only
// ReadHeaderBlock reads the content, and it moves the file position as it goes.
NewsFile::NewsFile() = default;

NewsFile::NewsFile(BDirectory* folder, const char* name, uint32 mode)
    : TextFile(folder, name, mode) {}

NewsFile::NewsFile(const char* path, uint32 mode) : TextFile(path, mode) {}

NewsFile::NewsFile(const BEntry* entry, uint32 mode) : TextFile(entry, mode) {}

NewsFile::NewsFile(const entry_ref* ref, uint32 mode) : TextFile(ref, mode) {}

NewsFile::NewsFile(const TextFile& file) : TextFile(file) {}

status_t NewsFile::SetNewsType() {
  BNodeInfo info(this);
  return info.SetType(kMimeType);
}

ssize_t NewsFile::SetSubject(const char* subject) {
  return WriteText(kAttrSubject, subject, kMaxSubject);
}
ssize_t NewsFile::GetSubject(char* buffer, int32 size) const {
  return ReadText(kAttrSubject, buffer, size);
}
ssize_t NewsFile::SetAuthor(const char* author) {
  return WriteText(kAttrFrom, author, kMaxFrom);
}
ssize_t NewsFile::GetAuthor(char* buffer, int32 size) const {
  return ReadText(kAttrFrom, buffer, size);
}
ssize_t NewsFile::SetDate(const char* date) { return WriteText(kAttrDate, date, kMaxDate); }
ssize_t NewsFile::GetDate(char* buffer, int32 size) const {
  return ReadText(kAttrDate, buffer, size);
}
ssize_t NewsFile::SetLines(const int32* lines) {
  return WriteInt32(kAttrLines, lines);
}
ssize_t NewsFile::GetLines(int32* lines) const {
  return ReadInt32(kAttrLines, lines);
}
ssize_t NewsFile::SetStatus(const char* state) {
  return WriteText(kAttrState, state, kMaxName);
}
ssize_t NewsFile::GetStatus(char* buffer, int32 size) const {
  return ReadText(kAttrState, buffer, size);
}
ssize_t NewsFile::SetGroup(const char* group) {
  return WriteText(kAttrNewsgroup, group, kMaxName);
}
ssize_t NewsFile::GetGroup(char* buffer, int32 size) const {
  return ReadText(kAttrNewsgroup, buffer, size);
}
ssize_t NewsFile::SetMsgNumber(const int32* number) {
  return WriteInt32(kAttrMsgNumber, number);
}
ssize_t NewsFile::GetMsgNumber(int32* number) const {
  return ReadInt32(kAttrMsgNumber, number);
}
ssize_t NewsFile::SetMsgID(const char* id) { return WriteText(kAttrMsgID, id, kMaxMsgID); }
ssize_t NewsFile::GetMsgID(char* buffer, int32 size) const {
  return ReadText(kAttrMsgID, buffer, size);
}
ssize_t NewsFile::SetLocation(const char* location) {
  return WriteText(kAttrLocation, location, kMaxName);
}
ssize_t NewsFile::GetLocation(char* buffer, int32 size) const {
  return ReadText(kAttrLocation, buffer, size);
}
ssize_t NewsFile::SetPostServer(const char* server) {
  return WriteText(kAttrPostServer, server, kMaxName);
}
ssize_t NewsFile::GetPostServer(char* buffer, int32 size) const {
  return ReadText(kAttrPostServer, buffer, size);
}

// The status is dropped here: ReadState sets the state on every path, so a failed read comes out
// as kMissing.
ArticleState NewsFile::State() const {
  ArticleState state;
  ReadState(&state);
  return state;
}

status_t NewsFile::ReadState(ArticleState* state) const {
  char text[kStateSize];
  *state = ArticleState::kMissing;
  ssize_t read = GetStatus(text, sizeof text);
  if (read < 0) return status_t(read);
  *state = ArticleState::kOther;
  // Comparing through StateText keeps reading and SetState on the same spelling. kMissing and
  // kOther must stay out of this list, as their text is null and strcmp can't take that.
  for (ArticleState known : {ArticleState::kUnread, ArticleState::kRead, ArticleState::kPending, ArticleState::kSent})
    if (std::strcmp(text, StateText(known)) == 0) *state = known;
  return B_OK;
}

status_t NewsFile::SetState(ArticleState state) {
  const char* text = StateText(state);
  // kMissing and kOther only describe what a read found. They have no text and are refused before
  // anything is written.
  if (text == nullptr) return B_BAD_VALUE;
  ssize_t wrote = SetStatus(text);
  return wrote < 0 ? status_t(wrote) : B_OK;
}

status_t NewsFile::MarkRead() {
  // A state that can't be read counts as kMissing, so nothing is written then and the result is
  // B_OK.
  return State() == ArticleState::kUnread ? SetState(ArticleState::kRead) : B_OK;
}

bool NewsFile::HasBody() const {
  char location[kStateSize];
  // The length is tested first because ReadText ends the buffer with a NUL only when the read
  // succeeded; after a failure there is no text to compare.
  return GetLocation(location, sizeof location) > 0 && std::strcmp(location, kLocationLocal) == 0;
}

status_t NewsFile::SetHasBody(bool local) {
  ssize_t wrote = SetLocation(local ? kLocationLocal : kLocationRemote);
  return wrote < 0 ? status_t(wrote) : B_OK;
}

bool NewsFile::IsWhole() const {
  int32 number = 0;
  char id[kTextSize];
  // The stored length counts the NUL, so an empty message-id reads as 1 byte and only more than 1
  // means that there is text. A negative status never equals the size of the number, so a failed
  // read is not whole.
  return GetMsgNumber(&number) == sizeof number && GetMsgID(id, sizeof id) > 1;
}

std::string NewsFile::MsgID() const {
  char id[kTextSize];
  return GetMsgID(id, sizeof id) > 0 ? std::string(id) : std::string();
}

std::string NewsFile::PostServer() const {
  char server[kNameSize];
  return GetPostServer(server, sizeof server) > 0 ? std::string(server) : std::string();
}

std::string NewsFile::Group() const {
  char group[kNameSize];
  return GetGroup(group, sizeof group) > 0 ? std::string(group) : std::string();
}

std::string NewsFile::Refusal() const {
  char text[kNameSize];
  return ReadText(kAttrRefusal, text, sizeof text) > 0 ? std::string(text) : std::string();
}

status_t NewsFile::SetRefusal(const std::string& text) {
  if (text.empty()) {
    status_t removed = RemoveAttr(kAttrRefusal);
    // Removing a refusal that isn't there counts as success, so an article can be cleared whether
    // or not it was ever refused.
    return removed == B_ENTRY_NOT_FOUND ? B_OK : removed;
  }
  ssize_t written = WriteText(kAttrRefusal, text.c_str(), kMaxName);
  return written < 0 ? status_t(written) : B_OK;
}

std::optional<std::string> NewsFile::Subject() const { return TextOf(&NewsFile::GetSubject); }
std::optional<std::string> NewsFile::Author() const { return TextOf(&NewsFile::GetAuthor); }
std::optional<std::string> NewsFile::Date() const { return TextOf(&NewsFile::GetDate); }

std::optional<int32> NewsFile::Lines() const {
  int32 lines = 0;
  // ReadInt32 returns either 4 or a negative status, so testing the sign is enough.
  return GetLines(&lines) >= 0 ? std::optional<int32>(lines) : std::nullopt;
}

status_t NewsFile::SetTimes(int64 fetched, std::optional<int64> date) {
  int64 times[2] = {fetched, date.value_or(0)};
  // The attribute's length says whether there is a date: 8 bytes hold the arrival time alone, 16
  // hold both. A date of 0 is therefore stored as a real time, while the 0 that stands in for a
  // missing date is never written.
  ssize_t wrote = WriteAttr(kAttrTime, B_INT64_TYPE, 0, times, date ? sizeof times : sizeof times[0]);
  return wrote < 0 ? status_t(wrote) : B_OK;
}

int32 NewsFile::Score() const {
  int32 score = 0;
  return ReadInt32(kAttrScore, &score) == sizeof score ? score : 0;
}

status_t NewsFile::SetScore(int32 score) {
  ssize_t wrote = WriteInt32(kAttrScore, &score);
  return wrote < 0 ? status_t(wrote) : B_OK;
}

std::optional<int32> NewsFile::Bytes() const {
  int32 bytes = 0;
  return ReadInt32(kAttrBytes, &bytes) == sizeof bytes ? std::optional<int32>(bytes) : std::nullopt;
}

status_t NewsFile::SetBytes(int32 bytes) {
  ssize_t wrote = WriteInt32(kAttrBytes, &bytes);
  return wrote < 0 ? status_t(wrote) : B_OK;
}

std::optional<int32> NewsFile::MsgNumber() const {
  int32 number = 0;
  return GetMsgNumber(&number) == sizeof number ? std::optional<int32>(number) : std::nullopt;
}

// Runs one of the raw getters on a local buffer. An attribute that holds an empty text gives "",
// and only a failed read gives nothing, so callers can tell the two apart.
std::optional<std::string> NewsFile::TextOf(ssize_t (NewsFile::*get)(char*, int32) const) const {
  char text[kTextSize];
  if ((this->*get)(text, sizeof text) < 0) return std::nullopt;
  return std::string(text);
}

const char* NewsFile::StateText(ArticleState state) {
  switch (state) {
    case ArticleState::kUnread: return kStateUnread;
    case ArticleState::kRead: return kStateRead;
    case ArticleState::kPending: return kStatePending;
    case ArticleState::kSent: return kStateSent;
    // Callers must test for this null before they use the text.
    default: return nullptr;
  }
}

ssize_t NewsFile::WriteText(const char* attr, const char* text, size_t limit) {
  if (text == nullptr) return B_BAD_VALUE;
  std::string value(CutAtCharacter(text, limit));
  // The limit leaves out the NUL, which is stored as well: a subject of 1200 bytes is cut to at
  // most 999 and takes at most 1000. An empty text is stored as one byte and so differs from a
  // missing attribute.
  return WriteAttr(attr, B_STRING_TYPE, 0, value.c_str(), value.size() + 1);
}

// The count returned includes the stored NUL: "unread" read into 20 bytes gives 7. When the read
// fails no NUL is put in, so callers must look at the result before the buffer.
ssize_t NewsFile::ReadText(const char* attr, char* buffer, int32 size) const {
  if (buffer == nullptr || size < 1) return B_BAD_VALUE;
  ssize_t got = ReadAttr(attr, B_STRING_TYPE, 0, buffer, size_t(size));
  if (got < 0) return got;
  // A value that fills the buffer loses its last byte to the NUL; one
  // stored without a NUL (by another tool) still gets one.
  buffer[got < size ? got : size - 1] = '\0';
  return got;
}

ssize_t NewsFile::WriteInt32(const char* attr, const int32* value) {
  if (value == nullptr) return B_BAD_VALUE;
  return WriteAttr(attr, B_INT32_TYPE, 0, value, sizeof *value);
}

ssize_t NewsFile::ReadInt32(const char* attr, int32* value) const {
  if (value == nullptr) return B_BAD_VALUE;
  // Read one byte more than needed, so that a value of the wrong size is
  // seen and never taken for a number.
  char raw[sizeof(int32) + 1];
  ssize_t got = ReadAttr(attr, B_INT32_TYPE, 0, raw, sizeof raw);
  if (got < 0) return got;
  // The caller's value is written only after this test, so it keeps what it held on every failure.
  if (got != ssize_t(sizeof(int32))) return B_BAD_TYPE;
  std::memcpy(value, raw, sizeof(int32));
  return got;
}

NewsFile::Times NewsFile::ReadTimes() const {
  // One byte more than two values: a longer attribute is not ours.
  char raw[2 * sizeof(int64) + 1];
  ssize_t got = ReadAttr(kAttrTime, B_INT64_TYPE, 0, raw, sizeof raw);
  Times times;
  // Errors leave here too, which keeps a negative count from reaching the size_t cast below. 8
  // bytes give the arrival time alone and 16 give both; 12 or 17 give neither.
  if (got != ssize_t(sizeof(int64)) && got != ssize_t(2 * sizeof(int64))) return times;
  // The bytes are copied into real int64 values because a char array need not be aligned for them.
  int64 values[2] = {0, 0};
  std::memcpy(values, raw, size_t(got));
  times.fetched = values[0];
  if (got == ssize_t(2 * sizeof(int64))) times.date = values[1];
  return times;
}

// Feeds the file's lines to the parser until its header block ends.
ArticleHeader NewsFile::ReadHeaderBlock() {
  ArticleHeader header;
  // Holds the start of a line whose end has not been read yet. If a chunk stops after "Subj",
  // those four bytes wait here and the next chunk completes the line.
  std::string pending;
  char chunk[4096];
  ssize_t got;
  bool more = true;
  // Nothing here seeks, so reading begins at the current file position. Ended() is tested before
  // Read, so no further chunk is fetched once the header is complete; an error or the end of the
  // file also stops the loop.
  while (more && !header.Ended() && (got = Read(chunk, sizeof chunk)) > 0) {
    // A short read of a plain file is its end: no call just to hear so.
    more = size_t(got) == sizeof chunk;
    pending.append(chunk, size_t(got));
    size_t start = 0, end;
    while (!header.Ended() && (end = pending.find('\n', start)) != std::string::npos) {
      header.AddLine(std::string_view(pending).substr(start, end + 1 - start));
      start = end + 1;
    }
    // Finished lines are removed once per chunk, after the inner loop, because start is an offset
    // into this string and would be wrong if it shrank earlier.
    pending.erase(0, start);
  }
  // A file may stop inside its header without a line end. The test of Ended() matters because
  // otherwise pending may hold the beginning of the body.
  if (!header.Ended() && !pending.empty()) header.AddLine(pending);
  return header;
}
