// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/storage/Path.h"

#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "kit/storage/PathUtil.h"

// Keeps a normalized path as text beside a status that says whether it may be used. The SetTo
// overload for folders ends in the text one, which joins and normalizes; the one for entries lets
// the entry fill this object in. A failed text or folder SetTo drops the former path, while a
// refused Append keeps it.
BPath::BPath() = default;

BPath::BPath(const char* path, const char* leaf) { SetTo(path, leaf); }

BPath::BPath(const BDirectory* dir, const char* leaf) { SetTo(dir, leaf); }

BPath::BPath(const BEntry* entry) { SetTo(entry); }

status_t BPath::SetTo(const char* path, const char* leaf) {
  if (path == nullptr || path[0] == '\0' || (leaf && leaf[0] == '/')) {
    Unset();
    // Unset leaves B_NO_INIT, so the real reason has to be stored after it.
    return status_ = B_BAD_VALUE;
  }
  std::string text = leaf && leaf[0] ? storage_path::Join(path, leaf) : path;
  path_ = storage_path::Normalize(text);
  // Normalize returns nothing when the working folder can't be found, which a relative path needs.
  status_ = path_.empty() ? B_ENTRY_NOT_FOUND : B_OK;
  return status_;
}

status_t BPath::SetTo(const BDirectory* dir, const char* leaf) {
  if (dir == nullptr || dir->InitCheck() != B_OK) {
    Unset();
    return status_ = dir ? dir->InitCheck() : B_BAD_VALUE;
  }
  std::string base = dir->Path();
  return SetTo(base.c_str(), leaf);
}

status_t BPath::SetTo(const BEntry* entry) {
  if (entry == nullptr) {
    Unset();
    return status_ = B_BAD_VALUE;
  }
  return entry->GetPath(this);
}

void BPath::Unset() {
  path_.clear();
  status_ = B_NO_INIT;
}

status_t BPath::InitCheck() const { return status_; }

status_t BPath::Append(const char* leaf) {
  if (status_ != B_OK) return status_;
  if (leaf == nullptr || leaf[0] == '/') return B_BAD_VALUE;
  if (leaf[0] == '\0') return B_OK;
  // ".." parts in `leaf` are resolved as text: "/a/b" with "../c" becomes "/a/c".
  path_ = storage_path::Normalize(storage_path::Join(path_, leaf));
  return B_OK;
}

const char* BPath::Path() const { return path_.c_str(); }

const char* BPath::Leaf() const {
  // Covers the unset path and "/", which have no last name. The pointer returned otherwise lies
  // inside path_ and holds only until the path changes.
  if (path_.size() <= 1) return "";
  return path_.c_str() + path_.rfind('/') + 1;
}

status_t BPath::GetParent(BPath* parent) const {
  if (parent == nullptr) return B_BAD_VALUE;
  if (status_ != B_OK) return status_;
  if (path_ == "/") return B_ENTRY_NOT_FOUND;
  // `up` is a string of its own, so `parent` may be this same object.
  std::string up = storage_path::Parent(path_);
  return parent->SetTo(up.c_str());
}

bool BPath::operator==(const BPath& other) const {
  return status_ == other.status_ && path_ == other.path_;
}
