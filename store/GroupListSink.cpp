// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/GroupListSink.h"

#include <algorithm>
#include <cerrno>
#include <queue>

#include "store/GroupFlags.h"
#include "store/SafeName.h"
#include "store/ServerFile.h"
#include "store/StagedFile.h"

namespace {
// What is read of each run at a time while they are merged, and written
// to the list at a time.
constexpr size_t kWindow = 64 * 1024;

status_t WriteAll(BFile& file, const std::string& bytes) {
  ssize_t written = file.Write(bytes.data(), bytes.size());
  if (written >= 0 && size_t(written) == bytes.size()) return B_OK;
  return written < 0 ? status_t(written) : B_DEVICE_FULL;
}

// The bytes compared as unsigned characters, as the stored list is sorted.
bool Before(std::string_view a, std::string_view b) { return a.compare(b) < 0; }
}  // namespace

// The lines of one sorted run, read a window at a time.
class GroupListSink::RunReader {
 public:
  RunReader(BFile& file, const Run& run) : file_(file), next_(run.start), end_(run.start + run.size) {}

  // The next name, without its "\n"; false at the end of the run or when
  // it can't be read (then `status` says why).
  bool Next(std::string* name, status_t* status) {
    for (;;) {
      size_t end = window_.find('\n', at_);
      if (end != std::string::npos) {
        name->assign(window_, at_, end - at_);
        at_ = end + 1;
        return true;
      }
      if (next_ >= end_) return false;
      window_.erase(0, at_);
      at_ = 0;
      size_t size = size_t(std::min<off_t>(kWindow, end_ - next_));
      size_t kept = window_.size();
      window_.resize(kept + size);
      ssize_t got = file_.ReadAt(next_, window_.data() + kept, size);
      if (got <= 0) {
        *status = got < 0 ? status_t(got) : status_t(-EIO);
        return false;
      }
      window_.resize(kept + size_t(got));
      next_ += got;
    }
  }

 private:
  BFile& file_;
  off_t next_;
  off_t end_;
  std::string window_;
  size_t at_ = 0;
};

GroupListSink::GroupListSink(const BDirectory& servers, std::string server, size_t runBytes)
    : servers_(servers), server_(std::move(server)), runBytes_(std::max<size_t>(runBytes, 1)) {}

GroupListSink::~GroupListSink() {
  if (runs_) runs_->Discard();
}

// A name with control characters is counted, as the server listed it, but
// left out: shown, it could steer a terminal or hide in a row.
void GroupListSink::Add(std::string_view name, std::string_view flag) {
  ++count_;
  if (status_ != B_OK || HoldsControlCharacter(name)) return;
  if (!flag.empty() && flag != "y") flags_.emplace_back(name, flag);
  starts_.push_back({uint32(names_.size()), uint32(name.size())});
  names_.append(name).push_back('\n');
  if (names_.size() >= runBytes_) status_ = WriteRun();
}

void GroupListSink::SortRun() {
  std::sort(starts_.begin(), starts_.end(), [this](const Name& a, const Name& b) { return Before(At(a), At(b)); });
}

status_t GroupListSink::WriteSortedRun(BFile& out) const {
  std::string chunk;
  for (const Name& name : starts_) {
    chunk.append(names_, name.start, name.size + 1);
    if (chunk.size() < kWindow) continue;
    if (status_t status = WriteAll(out, chunk); status != B_OK) return status;
    chunk.clear();
  }
  return WriteAll(out, chunk);
}

// A run full: sorted, and written after the others in the staged file of
// runs, hidden beside the server file.
status_t GroupListSink::WriteRun() {
  if (!runs_) {
    runs_ = std::make_unique<StagedFile>(servers_);
    if (runs_->InitCheck() != B_OK) return runs_->InitCheck();
  }
  SortRun();
  const off_t start = runs_->File().Position();
  if (status_t status = WriteSortedRun(runs_->File()); status != B_OK) return status;
  written_.push_back({start, runs_->File().Position() - start});
  names_.clear();
  starts_.clear();
  return B_OK;
}

void GroupListSink::Sort() {
  if (status_ == B_OK) SortRun();
}

// The flags first: a list whose flags are older only says less.
status_t GroupListSink::Commit() {
  if (status_ != B_OK) return status_;
  if (status_t status = group_flags::Write(server_, flags_); status != B_OK) return status;
  // A list that fits one run goes from memory.
  if (written_.empty())
    return ServerFile(servers_, server_).WriteGroupList([this](BFile& out) { return WriteSortedRun(out); });
  if (!names_.empty() && (status_ = WriteRun()) != B_OK) return status_;
  status_t status = ServerFile(servers_, server_).WriteGroupList([this](BFile& out) { return Merge(out); });
  runs_->Discard();
  runs_.reset();
  return status;
}

// The runs' first names in a heap, the least on top: each step writes it
// and takes the next name of its run.
status_t GroupListSink::Merge(BFile& out) {
  struct Head {
    std::string name;
    size_t run;
  };
  auto after = [](const Head& a, const Head& b) { return Before(b.name, a.name); };
  std::priority_queue<Head, std::vector<Head>, decltype(after)> heads(after);
  std::vector<RunReader> readers;
  readers.reserve(written_.size());
  status_t status = B_OK;
  for (size_t i = 0; i < written_.size(); ++i) {
    readers.emplace_back(runs_->File(), written_[i]);
    Head head{"", i};
    if (readers[i].Next(&head.name, &status)) heads.push(std::move(head));
  }
  std::string chunk;
  while (!heads.empty() && status == B_OK) {
    Head head = heads.top();
    heads.pop();
    chunk.append(head.name).push_back('\n');
    if (chunk.size() >= kWindow) {
      if ((status = WriteAll(out, chunk)) != B_OK) return status;
      chunk.clear();
    }
    if (readers[head.run].Next(&head.name, &status)) heads.push(std::move(head));
  }
  return status != B_OK ? status : WriteAll(out, chunk);
}
