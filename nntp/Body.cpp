// BODY: an article's body, appended to the article file its header made.
#include <cstring>
#include <string>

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
  char location[NewsFile::kStateSize];
  return file.InitCheck() == B_OK && file.GetLocation(location, sizeof location) > 0 &&
         std::strcmp(location, NewsFile::kLocationLocal) == 0;
}

void ReportFileError(const char* statusLine, status_t status) {
  std::optional<std::string> id = reply::MessageId(statusLine);
  std::string text = "GetBody(): FileError '" + reply::FileNameFor(id.value_or("")) + "' Errorcode " +
                     std::to_string(status);
  logfile.WriteString(text.c_str(), true);
  BAlert("Error", text.c_str(), "Ouch", nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT).Go();
  debug.SendToConsole(text.c_str(), 3);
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

    if (!HoldsItsBody(&folder, filename)) ReceiveBody(&folder, number, filename);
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
// body read, so that the connection stays in step.
void NNTPLooper::ReceiveBody(BDirectory* folder, int32 number, const std::string& filename) {
  const std::string progress = "Retrieving body " + std::to_string(number) + " lines: ";
  PostStatus(progress + "0");
  char status[kLineBufferSize];
  if (!SendCommand("BODY " + std::to_string(number) + "\r\n", true, status, sizeof status)) return;
  int32 code = ReplyCode(status, 0);
  if (code >= reply::kFirstErrorCode) {
    debug.SendToConsole(("GetBody(): error" + std::to_string(code)).c_str(), 3);
    debug.SendToConsole(status, 3);
    return;
  }
  NewsFile file;
  off_t headerSize = 0;
  bool opened = OpenForBody(folder, filename, status, &file, &headerSize);
  int32 count = 0;
  std::string line;
  BlockLine read;
  while ((read = NextBlockLine(&line)) == BlockLine::kData) {
    if (opened) file.Write(line.data(), line.size());
    PostStatus(progress + std::to_string(++count));
  }
  if (read == BlockLine::kLost && opened) ForgetPartialBody(&file, headerSize, number);
}

// A body cut off by a lost connection is taken back out: an article that
// counts as "local" is never fetched again, so its rest could never come.
void NNTPLooper::ForgetPartialBody(NewsFile* file, off_t headerSize, int32 number) {
  file->SetSize(headerSize);
  file->SetLocation(NewsFile::kLocationRemote);
  PLConnectionError("The connection was lost while the body of article " + std::to_string(number) +
                    " came in; fetch it again to read it")
      .Alert(B_WARNING_ALERT);
}

// Opened to append, never created; the empty line between header and body
// goes first, and the file counts as "local" from then on. `headerSize` is
// the size before it.
bool NNTPLooper::OpenForBody(BDirectory* folder, const std::string& filename, const char* statusLine,
                             NewsFile* file, off_t* headerSize) {
  status_t status = IsSafeName(filename)
                        ? file->SetTo(folder, filename.c_str(), B_READ_WRITE | B_OPEN_AT_END)
                        : B_BAD_VALUE;
  if (status != B_OK) {
    ReportFileError(statusLine, status);
    return false;
  }
  file->GetSize(headerSize);
  file->Write("\n", 1);
  file->SetLocation(NewsFile::kLocationLocal);
  return true;
}
