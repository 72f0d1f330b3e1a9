// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LinkListener.h"

#include "core/MessageCodes.h"

namespace {
// Sent to itself at the end, so that the wait ends at once.
constexpr uint32 kWake = FourCC("lkwk");
// The wait is bounded all the same, in case the wake-up can't be sent.
constexpr int kWaitMs = 1000;
}  // namespace

LinkListener::LinkListener(const std::string& signature, const BMessenger& target)
    : listener_(signature), signature_(signature), target_(target) {
  if (listener_.InitCheck() == B_OK) thread_ = std::thread([this] { Listen(); });
}

LinkListener::~LinkListener() {
  stop_ = true;
  if (!thread_.joinable()) return;
  BRemoteMessenger(signature_).SendMessage(BMessage(kWake));
  thread_.join();
}

void LinkListener::Listen() {
  while (!stop_) {
    BMessage received;
    status_t status = listener_.Receive(&received, kWaitMs);
    if (status != B_OK || stop_) continue;
    std::optional<std::string> link = LinkOf(received);
    if (!link) continue;
    BMessage open(OPEN_LINK);
    open.AddString(field::kLink, *link);
    target_.SendMessage(open);
  }
}

status_t LinkListener::SendToRunning(const std::string& signature, const std::string& link) {
  BRemoteMessenger running(signature);
  if (!running.IsValid()) return B_NAME_NOT_FOUND;
  BMessage open(OPEN_LINK);
  open.AddString(field::kLink, link);
  return running.SendMessage(open);
}

std::optional<std::string> LinkListener::LinkOf(const BMessage& message) {
  std::string link;
  // Its length is left to the link's reader, which says when it is too long.
  if (message.what != OPEN_LINK || message.CountFields() != 1 || message.FindString(field::kLink, &link) != B_OK)
    return std::nullopt;
  return link;
}
