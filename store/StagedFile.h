// SPDX-License-Identifier: GPL-3.0-or-later
// A file that appears whole or not at all. It is written under a hidden
// temporary name inside the folder it belongs to and renamed into place
// when complete; dropped before that, it leaves nothing behind. Files left
// by a process that was killed carry its id in their name and are removed
// by the next RemoveLeftovers of that folder. A staged folder (a new group)
// is named the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kit/storage/Directory.h"
#include "store/NewsFile.h"

class StagedFile {
 public:
  // Every temporary name starts so; no article, server or outgoing file
  // name may (IsStagedName).
  static constexpr std::string_view kPrefix = ".parchlet-part.";

  // Creates the temporary file, read-write and empty. A folder given by
  // name is used, not copied, and must outlive this object; a temporary
  // one is kept.
  explicit StagedFile(const BDirectory& folder);
  explicit StagedFile(BDirectory&& folder);
  // Without a name at all until Commit where the file system allows it
  // (a kill leaves nothing behind, and it costs the folder one change
  // instead of two); TemporaryName() is "" then.
  struct Unnamed {};
  StagedFile(const BDirectory& folder, Unnamed);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  status_t InitCheck() const { return file_.InitCheck(); }
  // What is written: content and attributes.
  NewsFile& File() { return file_; }
  const std::string& TemporaryName() const { return temporary_; }

  // Renames the file to `name`. Without `replace` a taken name gives
  // B_FILE_EXISTS and the file stays staged; with it the old entry is
  // replaced in one step. After B_OK the file is no longer this object's.
  status_t Commit(const std::string& name, bool replace);
  // Removes the temporary file now.
  void Discard();

  // Only the user may read the file, whatever the umask (a login, a
  // pending article). B_OK or why not.
  status_t MakePrivate();

  static bool IsStagedName(std::string_view name);
  // A staged name of this process that is not used yet: for a staged
  // folder as well.
  static std::string NewTemporaryName();
  // Removes the staged files (and empty staged folders) of processes that
  // no longer run, found from their names alone.
  static void RemoveLeftovers(const BDirectory& folder);
  // The same, once per folder in the life of this process: for writes
  // that come often (a body each), where listing the folder each time
  // would cost more than the write.
  static void RemoveLeftoversOnce(const BDirectory& folder);

 private:
  void Create();
  status_t CommitUnnamed(const std::string& name, bool replace);

  std::optional<BDirectory> kept_;
  const BDirectory& folder_;
  NewsFile file_;
  std::string temporary_;
  bool unnamed_ = false;
};
