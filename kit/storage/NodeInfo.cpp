// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/storage/NodeInfo.h"

#include <cstring>

namespace {

// Stores and reads a node's MIME type as one attribute of a borrowed BNode. Both directions first
// ask the node for its status, so an unset node yields its own error. SetType checks the text
// before writing it, while GetType checks only the length, since other programs may write the
// attribute too.
constexpr char kTypeAttr[] = "mime_type";

// Wants text on both sides of the first slash: "message/news" passes, "/news" and "message/" do
// not. At most 255 bytes pass, leaving room for GetType's NUL.
bool PlausibleType(const char* type) {
  size_t length = std::strlen(type);
  const char* slash = std::strchr(type, '/');
  return length > 0 && length < size_t(B_MIME_TYPE_LENGTH) && slash &&
         slash != type && slash[1] != '\0';
}

}  // namespace

BNodeInfo::BNodeInfo() = default;

BNodeInfo::BNodeInfo(BNode* node) { SetTo(node); }

status_t BNodeInfo::SetTo(BNode* node) {
  node_ = node;
  return InitCheck();
}

status_t BNodeInfo::InitCheck() const {
  if (node_ == nullptr) return B_NO_INIT;
  return node_->InitCheck();
}

status_t BNodeInfo::SetType(const char* type) {
  if (status_t err = InitCheck(); err != B_OK) return err;
  if (type == nullptr) {
    status_t err = node_->RemoveAttr(kTypeAttr);
    // Removing a type that was never set counts as success.
    return err == B_NAME_NOT_FOUND ? B_OK : err;
  }
  if (!PlausibleType(type)) return B_BAD_VALUE;
  ssize_t written =
      node_->WriteAttr(kTypeAttr, B_MIME_STRING_TYPE, 0, type, std::strlen(type));
  return written < 0 ? status_t(written) : B_OK;
}

status_t BNodeInfo::GetType(char* type) const {
  if (type == nullptr) return B_BAD_VALUE;
  if (status_t err = InitCheck(); err != B_OK) return err;
  char value[B_MIME_TYPE_LENGTH];
  ssize_t got = node_->ReadAttr(kTypeAttr, B_MIME_STRING_TYPE, 0, value,
                                sizeof value);
  if (got < 0) return status_t(got);
  // Other tools may have stored it with a NUL; a value that fills the
  // whole buffer is no type this program wrote.
  if (got > 0 && value[got - 1] == '\0') --got;
  if (got == 0 || got >= B_MIME_TYPE_LENGTH) return B_BAD_VALUE;
  // The caller's buffer is written only here, after the checks, so a failure leaves it as it was.
  std::memcpy(type, value, size_t(got));
  type[got] = '\0';
  return B_OK;
}
