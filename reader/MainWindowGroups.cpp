// SPDX-License-Identifier: GPL-3.0-or-later
// The groups pane: the subscribed groups under their servers, "Get new
// headers" for all of them, and "Mark selected group read".
#include <algorithm>
#include <string>
#include <vector>

#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MButton.h"
#include "kit/interface/MStatusBar.h"
#include "kit/interface/MTextView.h"
#include "kit/storage/Directory.h"
#include "nntp/NNTPLooper.h"
#include "nntp/Requests.h"
#include "reader/GroupCounts.h"
#include "reader/GroupsModel.h"
#include "reader/MainWindow.h"
#include "reader/SubscribedGroups.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"
#include "store/SafeName.h"
#include "store/score/ScoreFile.h"

namespace {
BDirectory NewsFolder() { return alldirs ? alldirs->News() : BDirectory(); }

constexpr const char* kHowToBegin = QT_TRANSLATE_NOOP(
    "MainWindow",
    "No groups yet. To begin, add a server under Application > Preferences (Subscribe page: type its name "
    "after \"Add\" and press Enter), choose \"Get list\", then double-click a group to subscribe to it.");
}  // namespace

// A first window on an empty store tells how to begin; the words go once
// there is something to read.
void MainWindow::ShowHowToBegin(bool noGroups) {
  std::string howToBegin = tr(kHowToBegin).toStdString();
  if (noGroups)
    article_->SetText(howToBegin);
  else if (article_->Text() == howToBegin)
    article_->SetText("");
}

void MainWindow::ReadSubscribed() {
  try {
    BDirectory news = NewsFolder();
    if (news.InitCheck() != B_OK) throw PLDirectoryError(MainWindow::tr("News directory not found").toStdString());
    groups_->DeselectAll();
    groups_->MakeEmpty();
    std::vector<SubscribedGroup> groups = ReadSubscribedGroups(news);
    bool none = groups.empty();
    // The rules' own problems are told when a group is shown.
    std::string unread;
    watchLevel_ = ScoreFile::OfSettings().Check(&unread)->WatchLevel();
    groupsModel_.SetWatchLevel(watchLevel_);
    groupsModel_.Reset(news, groups);
    groups_->AddList(groupsModel_.MakeRows());
    ShowHowToBegin(none);
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void MainWindow::StartGetHeaders() {
  // The full list: groups under a collapsed server are fetched too.
  std::vector<requests::GroupOfServer> groups;
  for (const GroupRecord& record : groupsModel_.Records())
    if (!record.IsServer()) groups.push_back({record.server, record.group});
  SendHeaderRequests(requests::NewHeaders(groups), int32(groups.size()));
}

void MainWindow::StartGetOlderHeaders() {
  try {
    const GroupRecord* row = GroupsModel::RecordOf(groups_->ItemAt(groups_->CurrentSelection()));
    if (!row || row->IsServer()) throw PLException(tr("Choose a group to get its older headers").toStdString());
    SendHeaderRequests(requests::OlderHeaders(row->server, row->group, kOlderHeaders), 1);
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void MainWindow::SendHeaderRequests(const std::vector<BMessage>& requests, int32 groups) {
  for (BMessage message : requests) {
    if (message.what == GET_HEADERS) message.AddInt32(field::kBatch, fetchBatch_);
    engineTarget_.SendMessage(message);
  }
  groupsToFetch_ += groups;
  ShowProgress();
}

// The engine answers every GET_HEADERS with READ_HEADERS. The pane's own
// READ_HEADERS, and the answer of a fetch that was stopped, carry no
// number of the batches under way.
void MainWindow::CountGroupFetched(const BMessage* answer) {
  int32 batch = 0;
  if (answer->FindInt32(field::kBatch, &batch) != B_OK || batch != fetchBatch_) return;
  if (groupsFetched_ < groupsToFetch_) ++groupsFetched_;
  // However the group's fetch ended, none of its headers is still to come.
  std::string group;
  if (answer->FindString(field::kGroup, &group) == B_OK)
    if (auto found = headersFetched_.find(group); found != headersFetched_.end()) found->second.done = found->second.total;
  ShowProgress();
}

void MainWindow::CountHeaders(const BMessage* status) {
  int32 batch = 0, done = 0, total = 0;
  std::string group;
  if (status->FindInt32(field::kBatch, &batch) != B_OK || batch != fetchBatch_ || groupsToFetch_ == 0 ||
      status->FindString(field::kGroup, &group) != B_OK || status->FindInt32(field::kHeadersDone, &done) != B_OK ||
      status->FindInt32(field::kHeadersToFetch, &total) != B_OK)
    return;
  headersFetched_[group] = {std::clamp(done, 0, total), std::max(total, 0)};
  ShowProgress();
}

// The engine drops the rest of its batches and ends the fetch under way as
// after a lost connection; nothing is left to count.
void MainWindow::StopFetching() {
  if (engine_) engine_->RequestStop();
  ++fetchBatch_;
  groupsToFetch_ = groupsFetched_ = 0;
  ShowProgress();
}

// Headers over all the groups of the batches under way, of those whose
// ranges the engine has reported; before the first, the bar only moves.
void MainWindow::ShowProgress() {
  if (groupsFetched_ >= groupsToFetch_) {
    groupsToFetch_ = groupsFetched_ = 0;
    headersFetched_.clear();
  }
  bool busy = groupsToFetch_ > 0;
  int64 done = 0, total = 0;
  for (const auto& [group, count] : headersFetched_) {
    done += count.done;
    total += count.total;
  }
  if (busy && total > 0)
    progress_->Update(int32(std::min<int64>(done, INT32_MAX)), int32(std::min<int64>(total, INT32_MAX)));
  else if (busy)
    progress_->SetBusy();
  busy ? progress_->Show() : progress_->Hide();
  stop_->setVisible(busy);
}

void MainWindow::MarkGroupRead() {
  try {
    const GroupRecord* row = GroupsModel::RecordOf(groups_->ItemAt(groups_->CurrentSelection()));
    if (row && row->IsServer()) throw PLException(tr("Choose a group under the server to mark it read").toStdString());
    // Alerts when its folder is gone; nothing selected says nothing.
    DirectoryOfSelectedGroup(groups_->CurrentSelection());
    GroupFolder(NewsFolder(), SelectedGroupName()).MarkAllRead();
    PostMessage(READ_HEADERS);
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

BDirectory MainWindow::DirectoryOfSelectedGroup(int32 index) const {
  const GroupRecord* record = GroupsModel::RecordOf(groups_->ItemAt(index));
  if (!record) throw PLException("");
  BDirectory news = NewsFolder();
  if (news.InitCheck() != B_OK) throw PLDirectoryError(MainWindow::tr("Can not find the news directory").toStdString());
  // A server row names no folder, even if a group happened to share its
  // name; choosing one is no mistake, it only shows no articles.
  if (record->IsServer()) throw PLException("");
  if (!IsSafeName(record->group.c_str())) throw PLDirectoryError(MainWindow::tr("Can not find directory for newsgroup").toStdString());
  BDirectory folder(&news, record->group.c_str());
  if (folder.InitCheck() != B_OK) throw PLDirectoryError(MainWindow::tr("Can not find directory for newsgroup").toStdString());
  return folder;
}

std::string MainWindow::SelectedGroupName() const {
  const GroupRecord* record = GroupsModel::RecordOf(groups_->ItemAt(groups_->CurrentSelection()));
  return record ? record->group : "";
}

void MainWindow::ShowCounts(const std::string& group, const GroupCounts& counts) {
  GroupRecord* record = groupsModel_.Find(group);
  if (!record) return;
  record->counts = counts;
  RedrawGroupRow(*record);
}

void MainWindow::CountOneRead() {
  GroupRecord* record = GroupsModel::RecordOf(groups_->ItemAt(groups_->CurrentSelection()));
  if (!record || record->IsServer()) return;
  record->counts.unread = std::max(0, record->counts.unread - 1);
  RedrawGroupRow(*record);
}

void MainWindow::CountFetchedGroups(const BDirectory& news) {
  for (const GroupRecord* record : groupsModel_.CountFetched(news, &arrivals_, watchLevel_)) RedrawGroupRow(*record);
  // Told once the whole fetch is done, not group by group.
  if (groupsToFetch_ == 0) TellWhatCame();
}

void MainWindow::RedrawGroupRow(const GroupRecord& record) {
  for (int32 i = 0; i < groups_->CountItems(); ++i)
    if (GroupsModel::RecordOf(groups_->ItemAt(i)) == &record) groups_->InvalidateItem(i);
}
