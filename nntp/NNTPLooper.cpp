// SPDX-License-Identifier: GPL-3.0-or-later
#include "nntp/NNTPLooper.h"

#include <algorithm>
#include <thread>

#include "core/Globals.h"
#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "kit/storage/Directory.h"
#include "nntp/AlertText.h"
#include "nntp/IdleTimer.h"
#include "nntp/Requests.h"
#include "nntp/StoredServer.h"
#include "store/SafeName.h"

namespace {
// Posted behind a stop request: everything before it is dropped.
constexpr uint32 kStopDone = FourCC("stpd");
// Posted by the idle timer when a kept connection has waited its time.
constexpr uint32 kIdleEnd = FourCC("idle");
}  // namespace

NNTPLooper::NNTPLooper() : BLooper("NNTPLooper") {
  session_.SetStatusReport([this](const std::string& text) { PostStatus(text); });
}

// A kept connection is told goodbye also when the engine goes without
// its Quit (at the end of the program).
NNTPLooper::~NNTPLooper() {
  StopThread();
  if (session_.CurrentLink() == Session::Link::kKept) session_.SayGoodbye();
}

unsigned NNTPLooper::OverviewWriters() {
  return std::clamp(std::thread::hardware_concurrency(), kFewestOverviewWriters, kMostOverviewWriters);
}

// The wait for the server under way ends at once: a stop is never held
// up by a server that went silent.
void NNTPLooper::RequestStop() {
  stop_ = true;
  session_.Wake();
  PostMessage(kStopDone);
}

void NNTPLooper::DropTheRest() {
  stop_ = true;
  PostMessage(kStopDone);
}

void NNTPLooper::MessageReceived(BMessage* message) {
  if (message->what == kStopDone) {
    session_.ClearWake();
    stop_ = false;
    PostStatus("Idle");
    return;
  }
  if (message->what == kIdleEnd) return IdleEnded(message->GetInt32(IdleTimer::kToken, -1));
  // While stopping, only closing the connection is still done. A group
  // list dropped before it began still ends, so that its window can ask
  // again.
  if (stop_ && message->what != DISCONNECT) {
    if (message->what == GET_GROUPLIST) PostToOwner(BMessage(LIST_FAILED));
    return;
  }
  switch (message->what) {
    case CONNECT: ConnectTo(); break;
    case DISCONNECT: EndBatch(); break;
    case GET_GROUPLIST: GetGrouplist(); break;
    case GET_HEADERS: GetHeaders(); break;
    case GET_BODY: GetBody(); break;
    case GET_ARTICLE: GetArticle(); break;
    case SELECT_GROUP:
      if (!StillSelected()) SelectGroup();
      break;
    case POST_ARTICLE: SendArticle(); break;
    default: BLooper::MessageReceived(message); break;
  }
}

// A kept connection is told goodbye; the timer goes with it.
void NNTPLooper::Quit() {
  session_.SayGoodbye();
  idleTimer_.reset();
  BLooper::Quit();
}

void NNTPLooper::ConnectTo() {
  if (idleTimer_) idleTimer_->Disarm();
  try {
    std::string server;
    if (CurrentMessage()->FindString(field::kServer, &server) != B_OK)
      throw PLMessageError("Internal: ConnectTo(): Didn't find server name in message CONNECT");
    if (!IsSafeName(server))
      throw PLMessageError(translation::Said(
          "AlertText", PARCH_TRANSLATE_NOOP("AlertText", "Not a usable server name: \"%1\""), {server}));
    if (session_.TakeKept(server)) return;
    profile_ = std::make_unique<StoredServer>(server);
    std::string why;
    session_.Open(server, profile_.get(), &why);
    if (!why.empty()) throw PLConnectionError(why);
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void NNTPLooper::EndBatch() {
  bool keep = false;
  CurrentMessage()->FindBool(requests::kKeepOpen, &keep);
  if (!keep || !session_.IsOpen()) return session_.Disconnect();
  session_.Keep();
  if (!idleTimer_) idleTimer_ = std::make_unique<IdleTimer>(this, kIdleEnd);
  idleTimer_->Arm(idleTime_, ++idleToken_);
}

// A report from an idle time that was cut short by a new batch is stale.
void NNTPLooper::IdleEnded(int32 token) {
  if (session_.CurrentLink() == Session::Link::kKept && token == idleToken_) session_.SayGoodbye();
}

// A GROUP of the same group on a connection that has it selected would
// change nothing but cost a round trip.
bool NNTPLooper::StillSelected() const {
  std::string group;
  return session_.IsOpen() && !session_.SelectedGroup().empty() &&
         CurrentMessage()->FindString(field::kGroup, &group) == B_OK && group == session_.SelectedGroup();
}

void NNTPLooper::PostToOwner(const BMessage& message) { owner_.SendMessage(message); }

void NNTPLooper::PostStatus(const std::string& text) {
  BMessage status(SET_STATUS);
  status.AddString(field::kStatus, text);
  PostToOwner(status);
}

// The "group" field, usable as a command argument: a name with a line
// break in it would let a stored name send commands of its own.
std::string NNTPLooper::RequiredGroup(const char* missingText) const {
  std::string group;
  if (CurrentMessage()->FindString(field::kGroup, &group) != B_OK) throw PLMessageError(missingText);
  const std::string breaks("\r\n\0", 3);
  if (!group.empty() && group.find_first_of(breaks) == std::string::npos) return group;
  for (char& c : group)
    if (breaks.find(c) != std::string::npos) c = '?';
  throw PLMessageError(translation::Said(
      "AlertText", PARCH_TRANSLATE_NOOP("AlertText", "Not a usable newsgroup name: \"%1\""), {group}));
}

BDirectory NNTPLooper::OpenGroupFolder(const BDirectory& news, const std::string& group) const {
  BDirectory folder;
  status_t status = IsSafeName(group) ? folder.SetTo(&news, group.c_str()) : B_BAD_VALUE;
  if (status != B_OK)
    throw PLDirectoryError(
        translation::Said("AlertText", PARCH_TRANSLATE_NOOP("AlertText", "Can not find directory for newsgroup: %1"),
                          {std::to_string(status)}));
  return folder;
}

void NNTPLooper::SelectGroup() {
  debug.SendToConsole("SelectGroup()", 2);
  try {
    std::string group = RequiredGroup("Internal: No groupname found in message SELECT_GROUP");
    ServerLine reply;
    if (session_.Select(group, &reply) != Outcome::kOk)
      throw PLConnectionError(alert_text::GroupFailed(reply, session_.Server(), group));
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}
