// SPDX-License-Identifier: GPL-3.0-or-later
// LIST: the server's group names, sorted, as the content of its server file.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "kit/storage/Directory.h"
#include "nntp/AlertText.h"
#include "nntp/NNTPLooper.h"
#include "store/GroupFlags.h"
#include "store/GroupListSink.h"
#include "store/NewsDirs.h"
#include "store/SafeName.h"

namespace {
constexpr size_t kStatusEvery = 10;
}  // namespace

int CompareGrouplistByAlpha(const void* a, const void* b) {
  static const std::string empty;
  const std::string* first = *static_cast<const std::string* const*>(a);
  const std::string* second = *static_cast<const std::string* const*>(b);
  int order = (first ? *first : empty).compare(second ? *second : empty);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void NNTPLooper::GetGrouplist() {
  try {
    BDirectory servers = alldirs->Servers();
    if (servers.InitCheck() != B_OK)
      throw PLDirectoryError(
          translation::Said("AlertText", PARCH_TRANSLATE_NOOP("AlertText", "Could not find directory of servers: %1"),
                            {std::to_string(servers.InitCheck())}));
    std::string server;
    if (CurrentMessage()->FindString(field::kServer, &server) != B_OK)
      throw PLException("Internal: GetGrouplist(): no \"server\" string in message");
    if (!IsSafeName(server))
      throw PLMessageError(translation::Said(
          "AlertText", PARCH_TRANSLATE_NOOP("AlertText", "Not a usable server name: \"%1\""), {server}));

    PostStatus(alert_text::Said(alert_text::kRequestingList));
    GroupListSink sink(servers, server);
    std::string why;
    Outcome outcome = ReceiveGrouplist(&sink, &why);
    // Asked for by the user: the stored list stays, without an alert.
    if (outcome == Outcome::kStopped) PostStatus(alert_text::Said(alert_text::kListKept));
    if (outcome != Outcome::kEnd && sink.Status() != B_OK) throw PLFileError(why);
    if (outcome != Outcome::kEnd) throw PLConnectionError(why);
    PostStatus(alert_text::Said(alert_text::kSortingList));
    sink.Sort();
    PostStatus(alert_text::Said(alert_text::kWritingList));
    // The old list, and the login beside it, stay whole until the new list
    // is complete on disk.
    if (status_t status = sink.Commit(); status != B_OK)
      throw PLFileError(translation::Said(
          "AlertText",
          PARCH_TRANSLATE_NOOP("AlertText",
                               "Could not write the group list to the server file; the stored list was kept: %1"),
          {std::strerror(-status)}));
    PostStatus("Idle");
    PostToOwner(BMessage(LIST_DONE));
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
    PostToOwner(BMessage(LIST_FAILED));
  }
}

// kEnd with everything up to the end marker in `sink`; otherwise how it
// ended, with the sentence for the user: a refusal or a connection that
// ends early leaves the stored list as it was.
Outcome NNTPLooper::ReceiveGrouplist(GroupListSink* sink, std::string* why) {
  ServerLine reply;
  Outcome outcome = session_.Command("LIST\r\n", &reply, false);
  if (outcome == Outcome::kStopped) return outcome;
  if (Gone(outcome)) *why = alert_text::NoReply(alert_text::Said(alert_text::kNoResponse), reply);
  if (outcome == Outcome::kRefused) *why = alert_text::ListRefused(reply);
  if (outcome != Outcome::kOk) return outcome;

  ReplyBudget budget(session_.Limits().list, "the group list");
  while ((outcome = session_.ReadBlockLine(&reply, &budget)) == Outcome::kOk) {
    AddGroupName(reply.line, sink);
    // The rest would be read for nothing: the connection goes, and the
    // disk's own words are said.
    if (sink->Status() != B_OK) {
      session_.Abandon(Outcome::kRefused, "");
      *why = alert_text::ListNotStored(sink->Status());
      return Outcome::kRefused;
    }
    if (session_.StopRequested()) {
      session_.Abandon(Outcome::kStopped, "");
      return Outcome::kStopped;
    }
  }
  if (outcome == Outcome::kEnd || outcome == Outcome::kStopped) return outcome;
  *why = reply.why.empty() ? "The connection was lost while the group list came in; the stored list was kept"
                           : "The group list was not stored: " + reply.why + "; the stored list was kept";
  return outcome;
}

// A LIST line is "name last first flag"; the name goes into the list, its
// flag beside it. A line that starts with a blank names no group and is
// left out.
void NNTPLooper::AddGroupName(const std::string& line, GroupListSink* sink) {
  size_t end = line.find_first_of(" \t\r\n");
  if (end == 0) return;
  sink->Add(std::string_view(line).substr(0, end), group_flags::FlagOf(line));
  if (sink->Count() % kStatusEvery == 0) PostStatus(alert_text::ReceivedGroups(sink->Count()));
}
