// SPDX-License-Identifier: GPL-3.0-or-later
// Reading from the keyboard: paging through the article, going to the next
// or previous unread one (on into the next group with unread articles at
// the end of a group), marking the article or its whole thread, and
// leaving the filter field.
#include <string>

#include "core/Globals.h"
#include "core/PLException.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/MTextControl.h"
#include "kit/interface/MTextView.h"
#include "kit/storage/Directory.h"
#include "reader/AttachmentPane.h"
#include "reader/HeaderModel.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "reader/Sentence.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"

namespace {
using namespace reader_layout;

NewsFile FileOfRow(BDirectory& folder, CLVListItem* item) {
  ArticleSummary* record = HeaderModel::RecordOf(item);
  if (!record) throw PLException("");
  NewsFile file(&folder, std::string(record->fileName).c_str(), B_READ_WRITE);
  if (file.InitCheck() != B_OK) throw PLFileError(MainWindow::tr("Can not open article file").toStdString());
  return file;
}

// The row is drawn from its record.
void ShowState(CLVListItem* item, bool read) {
  if (ArticleSummary* record = HeaderModel::RecordOf(item))
    record->state = read ? ArticleSummary::State::kRead : ArticleSummary::State::kUnread;
}
}  // namespace

void MainWindow::PageOrNextUnread() {
  if (!article_->PageDown()) GoToUnread(+1);
}

void MainWindow::PageBack() { article_->PageUp(); }

void MainWindow::GoToUnread(int32 step) {
  try {
    if (!SelectedGroupName().empty() && SelectUnread(headers_->CurrentSelection() + step, step)) return;
    if (step > 0 && GoToNextGroupWithUnread()) return;
    if (SelectedGroupName().empty()) return;
    status_->SetText(step > 0 ? tr("No unread article further down").toStdString()
                              : tr("No unread article further up").toStdString());
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

// Selecting shows the article; its body is asked for when not here yet.
bool MainWindow::SelectUnread(int32 from, int32 step) {
  BDirectory folder = DirectoryOfSelectedGroup(groups_->CurrentSelection());
  for (int32 index = from; index >= 0 && index < headers_->CountItems(); index += step) {
    if (FileOfRow(folder, headers_->ItemAt(index)).State() != ArticleState::kUnread) continue;
    headers_->Select(index);
    headers_->ScrollToSelection();
    GetSelectedNews();
    return true;
  }
  return false;
}

// The pane counts every group's unread articles; the group's rows come
// when it is shown, and its first unread article is opened then.
bool MainWindow::GoToNextGroupWithUnread() {
  const GroupRecord* current = GroupsModel::RecordOf(groups_->ItemAt(groups_->CurrentSelection()));
  const GroupRecord* next = groupsModel_.NextWithUnread(current);
  if (!next) return false;
  std::string leaving = SelectedGroupName(), group = next->group;
  if (!SelectGroupRow(group)) return false;
  unreadOnArrival_ = true;
  status_->SetText(leaving.empty()
                       ? Sentence(tr("On to %1, which has unread articles").toStdString(), {group})
                       : Sentence(tr("No unread article left in %1; on to %2").toStdString(), {leaving, group}));
  return true;
}

void MainWindow::UnreadOnArrival() {
  if (!unreadOnArrival_) return;
  unreadOnArrival_ = false;
  try {
    // Counted unread, but read elsewhere since: said, and no further.
    if (!SelectUnread(0, +1))
      status_->SetText(Sentence(tr("No unread article in %1").toStdString(), {SelectedGroupName()}));
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

// The filter belongs to the group it was typed for, and the article view
// to the group its article came from.
void MainWindow::LeaveGroup() {
  filter_->SetText("");
  headerModel_.SetFilter("");
  article_->SetText("");
  shownContent_.clear();
  shownHint_.clear();
  shownParts_.clear();
  attachments_->Clear();
}

void MainWindow::ToggleRead() {
  try {
    CLVListItem* row = headers_->ItemAt(headers_->CurrentSelection());
    if (!row) return;
    BDirectory folder = DirectoryOfSelectedGroup(groups_->CurrentSelection());
    NewsFile file = FileOfRow(folder, row);
    bool read = file.State() != ArticleState::kRead;
    if (file.SetState(read ? ArticleState::kRead : ArticleState::kUnread) != B_OK)
      throw PLAttributeError(MainWindow::tr("Can not write the state of the article").toStdString());
    ShowState(row, read);
    headers_->InvalidateItem(headers_->CurrentSelection());
    RecountSelectedGroup();
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

// The thread is the selected row's topmost article and every row below it.
void MainWindow::MarkThreadRead() {
  try {
    CLVListItem* top = headers_->ItemAt(headers_->CurrentSelection());
    if (!top) return;
    while (CLVListItem* above = headers_->Superitem(top)) top = above;
    BDirectory folder = DirectoryOfSelectedGroup(groups_->CurrentSelection());
    int32 first = headers_->FullListIndexOf(top);
    for (int32 index = first; index < headers_->FullListCountItems(); ++index) {
      CLVListItem* row = headers_->FullListItemAt(index);
      if (index > first && row->OutlineLevel() <= top->OutlineLevel()) break;
      NewsFile file = FileOfRow(folder, row);
      if (file.State() != ArticleState::kUnread) continue;
      if (file.SetState(ArticleState::kRead) != B_OK) throw PLAttributeError(MainWindow::tr("Can not write the state of the article").toStdString());
      ShowState(row, true);
    }
    headers_->Invalidate();
    RecountSelectedGroup();
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

// The records know every article's state, shown or filtered out.
void MainWindow::RecountSelectedGroup() {
  std::string group = SelectedGroupName();
  if (!group.empty()) ShowCounts(group, headerModel_.Counts());
}

// The whole group again, and the keys go back to the list.
void MainWindow::LeaveFilter() {
  filter_->SetText("");
  if (!headerModel_.Filter().empty()) {
    headerModel_.SetFilter("");
    ShowHeadersAgain();
  }
  headers_->setFocus(Qt::ShortcutFocusReason);
}
