// SPDX-License-Identifier: GPL-3.0-or-later
#include "attachments/SavedFile.h"

#include "attachments/PartName.h"
#include "store/StagedFile.h"

bool FileSink::Write(const char* data, size_t size) {
  ssize_t written = offset_ < 0 ? file_.Write(data, size) : file_.WriteAt(off_t(offset_), data, size);
  // A short write counts as a full disk. The reason is kept in status_, because the false that
  // stops the decoder cannot carry it.
  if (written < 0 || size_t(written) != size) {
    status_ = written < 0 ? status_t(written) : B_DEVICE_FULL;
    return false;
  }
  if (offset_ >= 0) offset_ += int64(size);
  return true;
}

namespace saved_file {

Result Save(const BDirectory& folder, const std::string& name, Existing existing,
            const std::function<status_t(BFile& file)>& write) {
  StagedFile staged(folder, StagedFile::Unnamed{});
  if (staged.InitCheck() != B_OK) return {staged.InitCheck(), name};
  // Returning before Commit is what leaves a failed write without a name.
  if (status_t written = write(staged.File()); written != B_OK) return {written, name};
  // Chosen only after the writing, which may take long, to shorten the time in which another file
  // can take the name.
  std::string target = existing == Existing::kFreeName ? part_name::Free(folder, name) : name;
  status_t status = staged.Commit(target, existing == Existing::kReplace);
  // Taken meanwhile: the next free name.
  for (int attempt = 0; status == B_FILE_EXISTS && existing == Existing::kFreeName && attempt < 16; ++attempt) {
    // Looks at the folder afresh on each of up to 16 more tries; any other error ends the loop at
    // once.
    target = part_name::Free(folder, name);
    status = staged.Commit(target, false);
  }
  return {status, target};
}

}  // namespace saved_file
