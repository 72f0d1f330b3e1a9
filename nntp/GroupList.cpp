// LIST: the server's group names, sorted, as the content of its server file.
#include <algorithm>
#include <string>
#include <vector>

#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "kit/storage/Directory.h"
#include "nntp/NNTPLooper.h"
#include "nntp/ReplyText.h"
#include "store/GroupFlags.h"
#include "store/NewsDirs.h"
#include "store/SafeName.h"
#include "store/ServerFile.h"

namespace {
constexpr size_t kStatusEvery = 10;
bool LessByAlpha(const std::string& a, const std::string& b) {
  const std::string* first = &a;
  const std::string* second = &b;
  return CompareGrouplistByAlpha(&first, &second) < 0;
}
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
      throw PLDirectoryError("Could not find directory of servers: " + std::to_string(servers.InitCheck()));
    std::string server;
    if (CurrentMessage()->FindString(field::kServer, &server) != B_OK)
      throw PLException("Internal: GetGrouplist(): no \"server\" string in message");
    if (!IsSafeName(server)) throw PLMessageError("Not a usable server name: \"" + server + "\"");

    PostStatus("Requesting grouplist");
    std::vector<std::string> names = ReceiveGrouplist();
    PostStatus("Sorting grouplist");
    std::sort(names.begin(), names.end(), LessByAlpha);
    PostStatus("Writing grouplist to file");
    WriteGrouplist(servers, server, names);
    PostStatus("Idle");
    PostToOwner(BMessage(LIST_DONE));
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
    PostToOwner(BMessage(LIST_FAILED));
  }
}

// Everything up to the end marker, or an error: a refusal or a connection
// that ends early leaves the stored list as it was.
std::vector<std::string> NNTPLooper::ReceiveGrouplist() {
  char status[kLineBufferSize];
  if (!SendCommand("LIST\r\n", false, status, sizeof status))
    throw PLConnectionError(NoReplyText("Server didn't respond"));
  if (ReplyCode(status, 0) >= reply::kFirstErrorCode)
    throw PLConnectionError(reply::Refused("the group list", status));

  std::vector<std::string> names;
  listFlags_.clear();
  std::string line;
  BlockBudget budget = ListBudget();
  for (;;) {
    BlockLine kind = NextBlockLine(&line, &budget);
    if (kind == BlockLine::kEnd) return names;
    if (kind == BlockLine::kLost && !failure_.empty())
      throw PLConnectionError("The group list was not stored: " + failure_ + "; the stored list was kept");
    if (kind == BlockLine::kLost)
      throw PLConnectionError("The connection was lost while the group list came in; the stored list was kept");
    AddGroupName(line, &names);
    if (stop_) {
      // Asked for by the user: the stored list stays, without an alert.
      Disconnect();
      PostStatus("Stopped; the stored list was kept");
      throw PLException("");
    }
  }
}

// A LIST line is "name last first flag"; the name goes into the list, a
// flag other than "y" beside it. A line that starts with a blank names no
// group and is left out.
void NNTPLooper::AddGroupName(const std::string& line, std::vector<std::string>* names) {
  size_t end = line.find_first_of(" \t\r\n");
  if (end == 0) return;
  names->push_back(line.substr(0, end));
  std::string flag = group_flags::FlagOf(line);
  if (!flag.empty() && flag != "y") listFlags_.emplace_back(names->back(), flag);
  if (names->size() % kStatusEvery == 0)
    PostStatus("Received " + std::to_string(names->size()) + " newsgroups");
}

// The old list, and the login beside it, stay whole until the new list is
// complete on disk.
void NNTPLooper::WriteGrouplist(const BDirectory& servers, const std::string& server,
                                const std::vector<std::string>& names) {
  // The flags first: a list whose flags are older only says less.
  status_t status = group_flags::Write(server, listFlags_);
  listFlags_.clear();
  if (status == B_OK) status = ServerFile(servers, server).WriteGroupList(names);
  if (status != B_OK)
    throw PLFileError("Could not write the group list to the server file; the stored list was kept: " +
                      std::to_string(status));
}
