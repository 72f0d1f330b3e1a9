// BODY: an article's body, appended to the article file its header made.
#include <cstring>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/MessageCodes.h"
#include "app/PLException.h"
#include "kit/interface/Alert.h"
#include "kit/storage/Directory.h"
#include "nntp/NNTPLooper.h"
#include "nntp/ReplyText.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "store/SafeName.h"

namespace {
// A body is stored once; asking again for a stored one changes nothing.
bool HoldsItsBody(BDirectory* folder, const std::string& filename) {
  if (!IsSafeName(filename)) return false;
  NewsFile file(folder, filename.c_str(), B_READ_ONLY);
  return file.InitCheck() == B_OK && file.HasBody();
}

void ReportFileError(const char* statusLine, status_t status) {
  std::optional<std::string> id = reply::MessageId(statusLine);
  std::string text = "GetBody(): FileError '" + reply::FileNameFor(id.value_or("")) + "' Errorcode " +
                     std::to_string(status);
  logfile.WriteString(text.c_str(), true);
  BAlert("Error", text.c_str(), "Ouch", nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT).Go();
  debug.SendToConsole(text.c_str(), 3);
}

// A reply that names no message-id, or a file that has none stored, is
// taken at its number: the server was asked for that one.
bool NamesArticle(const char* statusLine, const std::string& storedId) {
  std::optional<std::string> id = reply::MessageId(statusLine);
  return !id || storedId.empty() || *id == storedId;
}

// Where the header lines end: before the first empty line, which header
// retrieval never writes; the whole file when it has none.
status_t HeaderBlockSize(BFile* file, off_t* size) {
  std::vector<char> chunk(64 * 1024);
  char before = '\n';
  off_t at = 0;
  ssize_t got;
  while ((got = file->ReadAt(at, chunk.data(), chunk.size())) > 0) {
    for (ssize_t i = 0; i < got; ++i) {
      if (chunk[size_t(i)] == '\n' && before == '\n') {
        *size = at + i;
        return B_OK;
      }
      before = chunk[size_t(i)];
    }
    at += got;
  }
  if (got < 0) return status_t(got);
  *size = at;
  return B_OK;
}

// A short write is tried once more for the status that cut it.
status_t WriteAll(BFile* file, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t put = file->Write(text.data() + done, text.size() - done);
    if (put < 0) return status_t(put);
    if (put == 0) return B_ERROR;
    done += size_t(put);
  }
  return B_OK;
}

PLFileError NotStored(int32 number, status_t status) {
  return PLFileError("The body of article " + std::to_string(number) + " could not be stored: " +
                     std::strerror(-status) + " (" + std::to_string(status) + ")");
}

// `why` is the engine's reason when it ended the connection itself.
PLConnectionError LostMidBody(int32 number, const std::string& why) {
  if (!why.empty())
    return PLConnectionError("The body of article " + std::to_string(number) + " was not stored: " + why +
                             "; fetch it again to read it");
  return PLConnectionError("The connection was lost while the body of article " + std::to_string(number) +
                           " came in; fetch it again to read it");
}

PLError NoLongerThere(const std::string& id, int32 number) {
  return PLError("The server no longer has article <" + id + "> under number " + std::to_string(number) +
                 "; its body could not be fetched");
}
}  // namespace

void NNTPLooper::GetBody() {
  debug.SendToConsole("GetBody()", 2);
  try {
    BDirectory news = alldirs->News();
    if (news.InitCheck() != B_OK)
      throw PLDirectoryError("News directory not found: " + std::to_string(news.InitCheck()));
    std::string group = RequiredGroup("Internal: No groupname found in message GET_BODY");
    BDirectory folder = OpenGroupFolder(news, group);
    int32 number = 0;
    if (CurrentMessage()->FindInt32(field::kMsgNumber, &number) != B_OK)
      throw PLMessageError("Internal: No msgnumber found in message GET_BODY");
    std::string filename;
    if (CurrentMessage()->FindString(field::kFilename, &filename) != B_OK)
      throw PLException("Internal: GetBody() no messageid found");

    // A body that could not be had is told of; its end is reported all the same.
    if (!HoldsItsBody(&folder, filename)) {
      try {
        ReceiveBody(&folder, number, filename);
      } catch (const PLException& error) {
        error.Alert(B_WARNING_ALERT);
      }
    }
    PostStatus("Idle");
    BMessage done(BODY_RETRIEVED);
    done.AddString(field::kFilename, filename);
    PostToOwner(done);
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

// Without a connection nothing is sent and nothing read; a refusal leaves
// the file as it was; an article file that can't be opened still has its
// body read, so that the connection stays in step. A body that came under
// another article's message-id (the server renumbered) is dropped and asked
// for by the stored id instead.
void NNTPLooper::ReceiveBody(BDirectory* folder, int32 number, const std::string& filename) {
  const std::string progress = "Retrieving body " + std::to_string(number) + " lines: ";
  PostStatus(progress + "0");
  char status[kLineBufferSize];
  if (!SendCommand("BODY " + std::to_string(number) + "\r\n", true, status, sizeof status)) return;
  if (ReplyCode(status, 0) >= reply::kFirstErrorCode) {
    debug.SendToConsole(("GetBody(): error" + std::to_string(ReplyCode(status, 0))).c_str(), 3);
    debug.SendToConsole(status, 3);
    // Said in the server's own words, so that an empty view is explained.
    throw PLConnectionError("The server refused the body of article " + std::to_string(number) + ": " +
                            reply::WithoutLineEnd(status));
  }
  NewsFile file;
  if (!OpenForBody(folder, filename, status, &file)) {
    DropBlock(number);
    return;
  }
  const std::string id = file.MsgID();
  if (!NamesArticle(status, id)) {
    if (DropBlock(number) == BlockLine::kLost) throw LostMidBody(number, failure_);
    if (!SendCommand("BODY <" + id + ">\r\n", true, status, sizeof status)) throw LostMidBody(number, failure_);
    if (ReplyCode(status, 0) >= reply::kFirstErrorCode) throw NoLongerThere(id, number);
    if (!NamesArticle(status, id)) {
      DropBlock(number);
      throw NoLongerThere(id, number);
    }
  }
  StoreBody(&file, number, progress);
}

// The body goes after the header block and one empty line; the file counts
// as "local" only once all of it is written. Anything a kill left behind
// after the header block goes first.
void NNTPLooper::StoreBody(NewsFile* file, int32 number, const std::string& progress) {
  off_t headerSize = 0;
  status_t written = HeaderBlockSize(file, &headerSize);
  if (written != B_OK) {
    if (DropBlock(number) == BlockLine::kLost) throw LostMidBody(number, failure_);
    throw NotStored(number, written);
  }
  written = file->SetSize(headerSize);
  if (written == B_OK) written = WriteAll(file, "\n");
  int32 count = 0;
  std::string line;
  BlockLine read;
  BlockBudget budget = BodyBudget(number);
  while ((read = NextBlockLine(&line, &budget)) == BlockLine::kData) {
    if (written == B_OK) written = WriteAll(file, line);
    PostStatus(progress + std::to_string(++count));
  }
  if (read == BlockLine::kLost) {
    ForgetPartialBody(file, headerSize);
    throw LostMidBody(number, failure_);
  }
  // A server that sent no "Lines:" leaves the count to the body itself.
  if (written == B_OK && !file->Lines()) {
    ssize_t set = file->SetLines(&count);
    if (set < 0) written = status_t(set);
  }
  if (written == B_OK) written = file->SetHasBody(true);
  if (written != B_OK) {
    ForgetPartialBody(file, headerSize);
    throw NotStored(number, written);
  }
}

// A cut body is taken back out: an article that counts as "local" is never
// fetched again, so its rest could never come.
void NNTPLooper::ForgetPartialBody(NewsFile* file, off_t headerSize) {
  file->SetSize(headerSize);
  file->SetHasBody(false);
}

// The rest of a reply that is not stored, so that the next reply is read
// from its start.
NNTPLooper::BlockLine NNTPLooper::DropBlock(int32 number) {
  std::string line;
  BlockLine read;
  BlockBudget budget = BodyBudget(number);
  while ((read = NextBlockLine(&line, &budget)) == BlockLine::kData) {
  }
  return read;
}

// Opened to append, never created.
bool NNTPLooper::OpenForBody(BDirectory* folder, const std::string& filename, const char* statusLine,
                             NewsFile* file) {
  status_t status = IsSafeName(filename)
                        ? file->SetTo(folder, filename.c_str(), B_READ_WRITE | B_OPEN_AT_END)
                        : B_BAD_VALUE;
  if (status != B_OK) ReportFileError(statusLine, status);
  return status == B_OK;
}
