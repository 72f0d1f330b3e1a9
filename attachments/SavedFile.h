// SPDX-License-Identifier: GPL-3.0-or-later
// A file saved into a folder the user chose: written under no name (or a
// hidden staged one) and given its name only when all of it is there, so
// that a failure, a Stop or a kill never leaves half a file under the
// name. A name that is taken is replaced only when asked to.
#pragma once

#include <functional>
#include <string>

#include "attachments/BlockDecoder.h"
#include "kit/storage/Directory.h"
#include "kit/storage/File.h"

namespace saved_file {

enum class Existing {
  kRefuse,  // B_FILE_EXISTS
  kReplace,
  kFreeName,  // "name (2).ext" and so on
};

struct Result {
  status_t status = B_OK;
  std::string name;  // what it was saved as
};

// `write` fills the file (at any offsets) and returns B_OK, or the failure
// that keeps nothing.
Result Save(const BDirectory& folder, const std::string& name, Existing existing,
            const std::function<status_t(BFile& file)>& write);

}  // namespace saved_file

// Writes into a file, at its position or from an offset on.
class FileSink : public ByteSink {
 public:
  explicit FileSink(BFile& file, int64 offset = -1) : file_(file), offset_(offset) {}
  bool Write(const char* data, size_t size) override;
  status_t Status() const { return status_; }

 private:
  BFile& file_;
  int64 offset_;  // < 0: at the file's position
  status_t status_ = B_OK;
};
