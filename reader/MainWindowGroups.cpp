// The groups pane: the subscribed groups under their servers, "Get new
// headers" for all of them, and "Mark selected group read".
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/MessageCodes.h"
#include "app/PLException.h"
#include "kit/interface/CLVEasyItem.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MTextView.h"
#include "kit/storage/Directory.h"
#include "nntp/Requests.h"
#include "reader/GroupCounts.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "reader/SubscribedGroups.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"
#include "store/SafeName.h"

namespace {
using reader_layout::kMessagesCell;
using reader_layout::kNameCell;
using reader_layout::kUnreadCell;

BDirectory NewsFolder() { return alldirs ? alldirs->News() : BDirectory(); }

// Server rows head the pane at the top level; group rows sit under them.
bool IsServerRow(const CLVListItem* row) { return row->OutlineLevel() == 0; }

const char* NameOf(const CLVListItem* row) {
  auto* easy = dynamic_cast<const CLVEasyItem*>(row);
  return easy ? easy->GetColumnContentText(kNameCell) : nullptr;
}

CLVEasyItem* NewServerRow(const std::string& server) {
  auto* row = new CLVEasyItem(0, true, true, 0);
  row->SetColumnContent(kNameCell, server.c_str(), false);
  return row;
}

void SetCounts(CLVEasyItem* row, const GroupCounts& counts) {
  row->SetColumnContent(kUnreadCell, std::to_string(counts.unread).c_str(), true);
  row->SetColumnContent(kMessagesCell, std::to_string(counts.all).c_str(), true);
}

CLVEasyItem* NewGroupRow(const BDirectory& news, const std::string& group) {
  auto* row = new CLVEasyItem(1, false, false, 0);
  row->SetColumnContent(kNameCell, group.c_str(), false);
  SetCounts(row, GroupCounts::Of(news, group));
  return row;
}

// The rows of the whole pane, added in one go.
std::vector<CLVListItem*> PaneRows(const BDirectory& news, const std::vector<SubscribedGroup>& groups) {
  std::vector<std::unique_ptr<CLVListItem>> rows;
  std::string previous;
  for (const SubscribedGroup& group : groups) {
    if (group.server != previous) rows.emplace_back(NewServerRow(group.server));
    previous = group.server;
    rows.emplace_back(NewGroupRow(news, group.group));
  }
  std::vector<CLVListItem*> released;
  for (auto& row : rows) released.push_back(row.release());
  return released;
}

constexpr const char* kHowToBegin =
    "No groups yet. To begin, add a server under Application > Preferences (Subscribe page: type its name "
    "after \"Add\" and press Enter), choose \"Get list\", then double-click a group to subscribe to it.";

}  // namespace

// A first window on an empty store tells how to begin; the words go once
// there is something to read.
void MainWindow::ShowHowToBegin(bool noGroups) {
  if (noGroups)
    article_->SetText(kHowToBegin);
  else if (article_->Text() == kHowToBegin)
    article_->SetText("");
}

void MainWindow::ReadSubscribed() {
  try {
    BDirectory news = NewsFolder();
    if (news.InitCheck() != B_OK) throw PLDirectoryError("News directory not found");
    groups_->DeselectAll();
    groups_->MakeEmpty();
    std::vector<SubscribedGroup> groups = ReadSubscribedGroups(news);
    groups_->AddList(PaneRows(news, groups));
    ShowHowToBegin(groups.empty());
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void MainWindow::StartGetHeaders() {
  // The full list: groups under a collapsed server are fetched too.
  std::vector<requests::GroupOfServer> groups;
  std::string server;
  for (int32 i = 0; i < groups_->FullListCountItems(); ++i) {
    CLVListItem* row = groups_->FullListItemAt(i);
    const char* name = NameOf(row);
    if (!name) continue;
    if (IsServerRow(row))
      server = name;
    else
      groups.push_back({server, name});
  }
  for (const BMessage& message : requests::NewHeaders(groups)) engineTarget_.SendMessage(message);
}

void MainWindow::MarkGroupRead() {
  try {
    CLVListItem* row = groups_->ItemAt(groups_->CurrentSelection());
    if (row && IsServerRow(row)) throw PLException("Choose a group under the server to mark it read");
    // Alerts when its folder is gone; nothing selected says nothing.
    DirectoryOfSelectedGroup(groups_->CurrentSelection());
    GroupFolder(NewsFolder(), SelectedGroupName()).MarkAllRead();
    PostMessage(READ_HEADERS);
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

BDirectory MainWindow::DirectoryOfSelectedGroup(int32 index) const {
  CLVListItem* row = groups_->ItemAt(index);
  if (!row) throw PLException("");
  BDirectory news = NewsFolder();
  if (news.InitCheck() != B_OK) throw PLDirectoryError("Can not find the news directory");
  // A server row names no folder, even if a group happened to share its
  // name; choosing one is no mistake, it only shows no articles.
  if (IsServerRow(row)) throw PLException("");
  const char* name = NameOf(row);
  if (!name || !IsSafeName(name)) throw PLDirectoryError("Can not find directory for newsgroup");
  BDirectory folder(&news, name);
  if (folder.InitCheck() != B_OK) throw PLDirectoryError("Can not find directory for newsgroup");
  return folder;
}

std::string MainWindow::SelectedGroupName() const {
  CLVListItem* row = groups_->ItemAt(groups_->CurrentSelection());
  const char* name = row && !IsServerRow(row) ? NameOf(row) : nullptr;
  return name ? name : "";
}

void MainWindow::ShowCounts(const std::string& group, const GroupCounts& counts) {
  for (int32 i = 0; i < groups_->FullListCountItems(); ++i) {
    auto* row = dynamic_cast<CLVEasyItem*>(groups_->FullListItemAt(i));
    const char* name = row ? NameOf(row) : nullptr;
    if (!name || IsServerRow(row) || group != name) continue;
    SetCounts(row, counts);
    groups_->InvalidateItem(groups_->IndexOf(row));
    return;
  }
}

void MainWindow::CountOneRead() {
  auto* row = dynamic_cast<CLVEasyItem*>(groups_->ItemAt(groups_->CurrentSelection()));
  const char* unread = row && !IsServerRow(row) ? row->GetColumnContentText(kUnreadCell) : nullptr;
  if (!unread) return;
  int32 left = std::max(0, std::atoi(unread) - 1);
  row->SetColumnContent(kUnreadCell, std::to_string(left).c_str(), true);
  groups_->InvalidateItem(groups_->CurrentSelection());
}
