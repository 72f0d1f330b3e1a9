// SPDX-License-Identifier: GPL-3.0-or-later
// The header list: one row per article file of the selected group, as
// threads or by a column, narrowed by the filter above it; read from the
// folder (through its summary index) whenever it is asked to, ordered and
// filtered again from the records it keeps.
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "kit/interface/CLVContainerView.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/Layout.h"
#include "kit/interface/MButton.h"
#include "kit/interface/MTextControl.h"
#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "reader/ArticleSummary.h"
#include "reader/HeaderModel.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "store/GroupIndex.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "kit/support/Clock.h"
#include "kit/support/Memory.h"

namespace {
// Through the group's summary index: only files that changed since it was
// made are read. The list keeps the index, and its records with it.
std::unique_ptr<GroupIndex> ReadGroup(const BDirectory& news, const std::string& group) {
  auto index = std::make_unique<GroupIndex>(alldirs ? alldirs->Index() : BDirectory(), news, group);
  if (index->Update() != B_OK) throw PLDirectoryError(MainWindow::tr("Can not find directory for newsgroup").toStdString());
  // Anything in the folder that is no readable article is reported, as
  // reading it would.
  if (index->Unreadable() > 0 || index->Others() > 0) throw PLFileError(MainWindow::tr("Can't convert BEntry to article file").toStdString());
  return index;
}

// The rows of the list, in its order, to be taken again.
std::vector<CLVListItem*> RowsOf(const ColumnListView* list) {
  std::vector<CLVListItem*> rows;
  rows.reserve(size_t(list->FullListCountItems()));
  for (int32 i = 0; i < list->FullListCountItems(); ++i) rows.push_back(list->FullListItemAt(i));
  return rows;
}

}  // namespace

QWidget* MainWindow::HeaderPane() {
  headers_->SetSortMessage(new BMessage(reader_layout::kSortByColumn));
  headers_->SetRowsAlike(true);
  filter_ = new MTextControl(tr("Filter:").toStdString().c_str());
  filter_->SetModificationMessage(new BMessage(reader_layout::kFilterChanged));
  threadsBy_ = new MButton("", new BMessage(reader_layout::kThreadsByOther));
  ShowOrder();
  return VGroup({HGroup({filter_, threadsBy_}), headers_->Container()});
}

bool MainWindow::HeaderListMessage(BMessage* message) {
  using namespace reader_layout;
  switch (message->what) {
    case kSortByColumn:
      if (headerModel_.ClickColumn(message->GetInt32("column", -1))) ShowHeadersAgain();
      return true;
    case kThreadsByOther: {
      HeaderModel::Order order = headerModel_.CurrentOrder();
      order.threadsByNewest = !order.threadsByNewest;
      headerModel_.SetOrder(order);
      ShowHeadersAgain();
      return true;
    }
    case kFilterChanged:
      headerModel_.SetFilter(message->GetString("text", ""));
      ShowHeadersAgain();
      return true;
    default: return false;
  }
}

// The same records in the order and under the filter now chosen; the
// selected article stays selected while it is shown.
void MainWindow::ShowHeadersAgain() {
  ShowOrder();
  const ArticleSummary* selected = SelectedHeader();
  headers_->MakeEmpty();
  headers_->AddList(headerModel_.MakeRows());
  if (!selected) return;
  for (int32 i = 0; i < headers_->CountItems(); ++i)
    if (HeaderModel::RecordOf(headers_->ItemAt(i)) == selected) {
      headers_->Select(i);
      headers_->ScrollToSelection();
      return;
    }
}

void MainWindow::ShowOrder() {
  const HeaderModel::Order& order = headerModel_.CurrentOrder();
  headers_->SetSortIndicator(headerModel_.SortColumn(), order.descending);
  threadsBy_->SetLabel(order.threadsByNewest ? tr("Threads by newest article").toStdString().c_str()
                                             : tr("Threads by first article").toStdString().c_str());
}

void MainWindow::ReadHeaders() {
  try {
    BDirectory news = alldirs ? alldirs->News() : BDirectory();
    if (news.InitCheck() != B_OK) throw PLDirectoryError(MainWindow::tr("News directory not found").toStdString());
    if (!CameFromThePane() && FollowFetch(news)) return;
    if (!CameFromThePane()) CountFetchedGroups(news);
    headers_->DeselectAll();
    headers_->MakeEmpty();
    // The engine reports every group it fetched; with a server row selected
    // that is no reason for an alert each time, only choosing the row is.
    if (!CameFromThePane() && SelectedGroupName().empty()) throw PLException("");
    if (CameFromThePane() && SelectedGroupName() != shownGroup_) LeaveGroup();
    shownGroup_ = SelectedGroupName();
    DirectoryOfSelectedGroup(groups_->CurrentSelection());
    // Every record is there before the first row is made, so a failure
    // leaves the list empty rather than half filled.
    const std::string group = SelectedGroupName();
    headerModel_.Reset(ReadGroup(news, group), real_time_clock());
    bool levelsMoved = false;
    std::shared_ptr<const GroupScorer> scorer = ScoreLevels(group, &levelsMoved);
    // One batch: one relayout and one repaint for the whole group.
    headers_->AddList(headerModel_.MakeRows());
    return_free_memory();
    ShowCounts(group, headerModel_.Counts());
    RescoreIfStale(group, scorer);
    UnreadOnArrival();
  } catch (const PLException& error) {
    unreadOnArrival_ = false;
    error.Alert(B_WARNING_ALERT);
  }
}

// The engine's answer for one group it fetched: that group's counts, and
// when it is the one shown, its new and changed records and their rows
// only. False for what is no answer naming a group, or a list that must
// be read whole (it shows something else, or what is there now can not be
// shown): the caller reads it as for a choice in the pane.
bool MainWindow::FollowFetch(const BDirectory& news) {
  BMessage* answer = CurrentMessage();
  std::string group;
  if (!answer || answer->what != READ_HEADERS || answer->FindString(field::kGroup, &group) != B_OK || group.empty())
    return false;
  const bool shown = group == SelectedGroupName() && headerModel_.Group() == group;
  if (shown && !FollowShownGroup(group)) return false;
  GroupRecord* record =
      groupsModel_.CountFetched(news, group, &arrivals_, watchLevel_, shown ? headerModel_.Index() : nullptr);
  if (record) RedrawGroupRow(*record);
  // Told once the whole fetch is done, not group by group.
  if (groupsToFetch_ == 0) TellWhatCame();
  if (shown) UnreadOnArrival();
  // What reading and storing the batch took, and what was told of it, is
  // not kept until the next.
  if (shown || groupsToFetch_ == 0) return_free_memory();
  return true;
}

// The shown group's new and changed records, and rows for them only: the
// others keep theirs, with the selection and what is collapsed. The rules'
// levels are the file's before any row is made. False when the list must
// be read whole.
bool MainWindow::FollowShownGroup(const std::string& group) {
  bool levelsMoved = false;
  std::shared_ptr<const GroupScorer> scorer = ScoreLevels(group, &levelsMoved);
  HeaderModel::Changes changes;
  if (headerModel_.Update(real_time_clock(), &changes) != B_OK || headerModel_.Unreadable() > 0) return false;
  if (changes.Any() || levelsMoved) headers_->ReplaceList(headerModel_.MakeRows(RowsOf(headers_)));
  RescoreIfStale(group, scorer);
  return true;
}

NewsFile MainWindow::FileOfSelectedHeader(BDirectory& folder, int32 index) const {
  const ArticleSummary* record = HeaderModel::RecordOf(headers_->ItemAt(index));
  if (!record) throw PLException("");
  NewsFile file(&folder, std::string(record->fileName).c_str(), B_READ_WRITE);
  if (file.InitCheck() != B_OK) throw PLFileError(MainWindow::tr("Can not open article file").toStdString());
  return file;
}

bool MainWindow::CameFromThePane() const {
  // The pane's selection message carries the row it selected.
  BMessage* message = CurrentMessage();
  return message && message->HasField("index");
}

ArticleSummary* MainWindow::SelectedHeader() const {
  return HeaderModel::RecordOf(headers_->ItemAt(headers_->CurrentSelection()));
}
