// SPDX-License-Identifier: GPL-3.0-or-later
// GET_BODY: the session, the group's body sink and the fetch between them
// (BodyFetch). Each article asked for is reported as retrieved at the end,
// fetched or not, so that a window waiting for it shows what is there.
#include "core/Globals.h"
#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "kit/interface/Alert.h"
#include "kit/storage/Directory.h"
#include "kit/support/Translation.h"
#include "nntp/BodyFetch.h"
#include "nntp/NNTPLooper.h"
#include "store/BodySink.h"
#include "store/NewsDirs.h"

namespace {
void ReportFileError(const std::string& name, status_t status) {
  std::string text = "GetBody(): FileError '" + name + "' Errorcode " + std::to_string(status);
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
      throw PLDirectoryError(translation::Said("AlertText",
                                               PARCH_TRANSLATE_NOOP("AlertText", "News directory not found: %1"),
                                               {std::to_string(news.InitCheck())}));
    std::string group = RequiredGroup("Internal: No groupname found in message GET_BODY");
    BDirectory folder = OpenGroupFolder(news, group);
    BodySink sink(folder);
    std::vector<BodyRequest> requests = ReadBodyRequests(sink);
    const PipelineWindow window{bodyWindow_, kDefaultBodyWindow, kMaxBodyWindow, kPerBodyReply,
                                kMostBodyCommandBytes};
    const bool outOfRoom =
        BodyFetch(session_, sink, group, window, [this](const std::string& text) { PostStatus(text); })
            .Run(&requests);
    PostStatus("Idle");
    for (const BodyRequest& request : requests) {
      BMessage done(BODY_RETRIEVED);
      done.AddString(field::kFilename, request.file);
      PostToOwner(done);
    }
    if (outOfRoom) DropTheRest();
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

// The articles of the message, as pairs of a number and a file name. A body
// is stored once: asking again for a stored one changes nothing. A file
// that can't be opened is told of and left out.
std::vector<BodyRequest> NNTPLooper::ReadBodyRequests(const BodySink& sink) {
  const BMessage& message = *CurrentMessage();
  std::vector<BodyRequest> requests;
  int32 number = 0;
  std::string file;
  for (int32 i = 0; message.FindInt32(field::kMsgNumber, i, &number) == B_OK; ++i) {
    if (message.FindString(field::kFilename, i, &file) != B_OK) break;
    requests.push_back({number, file, "", false});
  }
  if (message.FindInt32(field::kMsgNumber, &number) != B_OK)
    throw PLMessageError("Internal: No msgnumber found in message GET_BODY");
  if (requests.empty()) throw PLException("Internal: GetBody() no messageid found");
  for (BodyRequest& request : requests) {
    BodySink::Stored stored = sink.Look(request.file);
    if (stored.status != B_OK) {
      ReportFileError(request.file, stored.status);
      continue;
    }
    request.wanted = !stored.hasBody;
    request.id = stored.id;
  }
  return requests;
}
