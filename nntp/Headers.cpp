// SPDX-License-Identifier: GPL-3.0-or-later
// GET_HEADERS: the session, the group's fetch sink and the fetch between
// them (GroupFetch).
#include <optional>

#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "kit/storage/Directory.h"
#include "nntp/AlertText.h"
#include "nntp/GroupFetch.h"
#include "nntp/NNTPLooper.h"
#include "store/GroupFetchSink.h"
#include "store/NewsDirs.h"

namespace {
// READ_HEADERS, with the asker's batch number when the request had one,
// and the group it was for: a window follows that group alone.
BMessage HeadersAnswer(const BMessage* request) {
  BMessage answer(READ_HEADERS);
  int32 batch = 0;
  if (request && request->FindInt32(field::kBatch, &batch) == B_OK) answer.AddInt32(field::kBatch, batch);
  std::string group;
  if (request && request->FindString(field::kGroup, &group) == B_OK) answer.AddString(field::kGroup, group);
  return answer;
}
}  // namespace

// Each request is answered, also one that failed before fetching: the
// window counts the groups of its batch by the answers.
void NNTPLooper::GetHeaders() {
  GroupFetch::Result result;
  try {
    BDirectory news = alldirs->News();
    if (news.InitCheck() != B_OK)
      throw PLDirectoryError(translation::Said("AlertText",
                                               PARCH_TRANSLATE_NOOP("AlertText", "News directory not found: %1"),
                                               {std::to_string(news.InitCheck())}));
    std::string group = RequiredGroup("Internal: No groupname found in message GET_HEADERS");
    BDirectory folder = OpenGroupFolder(news, group);
    GroupFetchSink sink(news, folder, group);
    int32 older = 0;
    CurrentMessage()->FindInt32(field::kOlder, &older);
    GroupFetch::Settings settings;
    settings.headWindow = {headWindow_, kDefaultHeadWindow, kMaxHeadWindow, kPerHeadReply};
    settings.useOverview = useOverview_;
    settings.shortTrip = shortTrip_;
    settings.writers = OverviewWriters();
    int32 batch = 0;
    if (CurrentMessage()->FindInt32(field::kBatch, &batch) == B_OK) settings.batch = batch;
    result = GroupFetch(session_, sink, settings, [this](const BMessage& status) { PostToOwner(status); }).Run(older);
  } catch (const PLException& error) {
    result.alert = error.Message();
  }
  // The window lists what arrived, also after a fetch that stopped early.
  if (result.began) PostStatus("Idle");
  PostToOwner(HeadersAnswer(CurrentMessage()));
  for (const std::string& note : result.notes) PLException(note).Alert(B_WARNING_ALERT);
  PLException(result.alert).Alert(B_WARNING_ALERT);
  if (result.outOfRoom) DropTheRest();
}
