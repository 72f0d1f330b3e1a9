// SPDX-License-Identifier: GPL-3.0-or-later
// "Save binary...": a file posted in several articles, had whole. The
// bodies still on the server come over one connection of the window's
// engine; once all have come (or failed), the parts are joined on a
// thread of its own, so that the window never waits for a large file,
// and what is missing or damaged is said.
#include <cstring>
#include <thread>

#include "attachments/BinaryJoin.h"
#include "attachments/GroupBinary.h"
#include "attachments/PartName.h"
#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "kit/interface/Alert.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MStringView.h"
#include "nntp/Requests.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "reader/Sentence.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"

namespace {
// The keys of the kBinarySaved message: the join thread fills them in and BinarySaved reads them
// back.
constexpr const char* kSummary = "summary";
constexpr const char* kPath = "path";
constexpr const char* kWhole = "whole";
}  // namespace

// Settles everything with the user before a job exists: a refusal leaves as an exception and a
// cancelled dialog returns, both with binaryJob_ untouched. Once set, the job stays until
// BinarySaved clears it, which keeps a second save out while fetching and joining.
void MainWindow::SaveBinary() {
  const BinarySet* binary = HeaderModel::BinaryOf(headers_->ItemAt(headers_->CurrentSelection()));
  if (!binary)
    throw PLError(tr("Select a file posted in parts (a row that counts its parts) to save it").toStdString());
  if (binaryJob_)
    throw PLError(tr("A file posted in parts is being saved already; wait until it is done").toStdString());
  std::string group = SelectedGroupName();
  if (group.empty()) throw PLException("");
  if (binary->Present() < binary->Total()) {
    std::string question = Sentence(tr("%1.\nSave the parts that are here? The file will be incomplete.").toStdString(),
                                    {binary->Label()});
    // Go() gives the index of the button, so only 1, "Save", carries on.
    if (BAlert(tr("Save binary").toStdString().c_str(), question.c_str(), tr("Cancel").toStdString().c_str(),
               tr("Save").toStdString().c_str(), nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT)
            .Go() != 1)
      return;
  }
  std::string path = ChooseSavePath(tr("Save binary").toStdString().c_str(), part_name::Clean(binary->name), false);
  if (path.empty()) return;
  // The job holds its own copy of the set and of the file names, so later steps don't depend on
  // the selection or on the rows of the list.
  BinaryJob job{*binary, {}, group, path, {}};
  for (int32 i = 0; i < headerModel_.Count(); ++i) job.names.emplace_back(headerModel_.At(i).fileName);
  BDirectory news = alldirs->News();
  group_binary::Parts parts = group_binary::PartsOf(job.binary, job.names, news, group);
  binaryJob_ = job;
  // With every body stored no report will come to start the join, so it starts here. JoinBinary
  // reads binaryJob_, which must be set by now.
  if (parts.remote.empty()) return JoinBinary();
  requests::BodiesOfGroup bodies{GroupFolder(news, group).Server(), group, {}};
  for (const BodyTarget::Remote& remote : parts.remote) {
    bodies.articles.push_back({remote.number, remote.fileName});
    // Noted before the requests go out, so that each report finds its name waiting.
    binaryJob_->awaited.insert(remote.fileName);
  }
  status_->SetText(
      Sentence(tr("Fetching %1 parts of %2").toStdString(), {std::to_string(parts.remote.size()), binary->name}));
  for (const BMessage& message : requests::Bodies({bodies})) engineTarget_.SendMessage(message);
}

// The engine reports every body it was asked for, fetched or not.
void MainWindow::BinaryBodyArrived(const BMessage& message) {
  // The set is empty while a join runs; without this check, a body fetched for something else
  // would start a second one.
  if (!binaryJob_ || binaryJob_->awaited.empty()) return;
  binaryJob_->awaited.erase(message.GetString(field::kFilename));
  if (binaryJob_->awaited.empty()) JoinBinary();
}

void MainWindow::JoinBinary() {
  BinaryJob job = *binaryJob_;
  // Sorted again, since bodies fetched meanwhile now count as stored. Those that failed are left
  // out of parts.stored.
  group_binary::Parts parts = group_binary::PartsOf(job.binary, job.names, alldirs->News(), job.group);
  size_t slash = job.path.rfind('/');
  // "/tmp/a.bin" gives "/tmp" and "a.bin"; "/a.bin" keeps "/" as its folder. Without a slash the
  // folder is ".", and npos + 1 wraps to 0, so the name is the whole path.
  std::string folder = slash == std::string::npos ? "." : job.path.substr(0, std::max<size_t>(slash, 1));
  std::string name = job.path.substr(slash + 1);
  status_->SetText(Sentence(tr("Joining %1").toStdString(), {name}));
  BMessenger window(this);
  // The thread works on copies and a messenger, never on the window itself, which may close before
  // the join ends.
  std::thread([window, job, parts, folder, name] {
    auto progress = [&](size_t done, size_t count) {
      BMessage status(SET_STATUS);
      // The count starts at 0, so done 0 of 5 reads "part 1 of 5".
      status.AddString(field::kStatus, "Joining " + name + ": part " + std::to_string(done + 1) + " of " +
                                           std::to_string(count));
      window.SendMessage(status);
      // A window that has gone wants nothing more.
      return window.IsValid();
    };
    // The file dialog asked before an existing file is replaced.
    JoinedBinary joined = binary_join::Join(job.binary.Total(), parts.stored, BDirectory(folder.c_str()), name,
                                            saved_file::Existing::kReplace, progress);
    BMessage done(reader_layout::kBinarySaved);
    done.AddString(kPath, job.path);
    std::string summary = joined.Summary();
    // Used only when the join gave no failure of its own; the status is a negative errno, hence
    // the minus sign.
    if (joined.failure.empty() && joined.saved.status != B_OK)
      summary = "Could not save " + job.path + ": " + std::strerror(-joined.saved.status);
    done.AddString(kSummary, summary);
    done.AddBool(kWhole, joined.Saved() && joined.missing.empty() && joined.damaged.empty() &&
                             joined.whole != JoinedBinary::Whole::kDamaged);
    window.SendMessage(done);
  }).detach();
}

void MainWindow::BinarySaved(const BMessage& message) {
  // Cleared before the throw below, so that an incomplete result still lets the next save begin.
  binaryJob_.reset();
  std::string path = message.GetString(kPath), summary = message.GetString(kSummary);
  status_->SetText(Sentence(tr("Saved %1: %2").toStdString(), {path, summary}));
  bool whole = false;
  if (message.FindBool(kWhole, &whole) != B_OK || !whole) throw PLError(path + ": " + summary);
}
