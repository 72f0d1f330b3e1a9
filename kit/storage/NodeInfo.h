// SPDX-License-Identifier: GPL-3.0-or-later
// The MIME type of a file or folder, kept in the extended attribute
// "user.mime_type" as the freedesktop tools expect: the bare text, no NUL.
#pragma once

#include "kit/storage/Node.h"

class BNodeInfo {
 public:
  BNodeInfo();
  // The node is borrowed and must outlive this object.
  explicit BNodeInfo(BNode* node);

  status_t SetTo(BNode* node);
  status_t InitCheck() const;

  // A type looks like "message/news" and is shorter than
  // B_MIME_TYPE_LENGTH; a null type removes it.
  status_t SetType(const char* type);
  // `type` holds at least B_MIME_TYPE_LENGTH bytes.
  status_t GetType(char* type) const;

 private:
  BNode* node_ = nullptr;
};
