// SPDX-License-Identifier: GPL-3.0-or-later
// What a news link asks of a main window: a subscribed group selected (its
// first headers fetched when it was just subscribed), one of its articles
// selected, or an article by its message-id. An article no group holds is
// asked of each server in turn by the window's engine and shown as it
// comes, without being stored.
#include <algorithm>
#include <string>
#include <vector>

#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MTextView.h"
#include "kit/storage/Directory.h"
#include "nntp/Requests.h"
#include "reader/ArticleText.h"
#include "reader/GroupsModel.h"
#include "reader/HeaderModel.h"
#include "reader/MainWindow.h"
#include "reader/ReaderColours.h"
#include "reader/Sentence.h"
#include "store/ArticlePlace.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "store/ServerFile.h"

namespace {
// Handled after the READ_HEADERS that selecting the group posts.
constexpr uint32 kSelectLinkedArticle = FourCC("slla");

BDirectory News() { return alldirs ? alldirs->News() : BDirectory(); }

// The row, shown: a row under a collapsed server or thread is opened up.
int32 VisibleIndex(ColumnListView* list, CLVListItem* item) {
  for (CLVListItem* above = list->Superitem(item); above; above = list->Superitem(above)) list->Expand(above);
  return list->IndexOf(item);
}

std::vector<std::string> ServersToAsk(const std::string& first) {
  std::vector<std::string> servers;
  if (!first.empty()) servers.push_back(first);
  for (const std::string& name : ServerFile::List(alldirs ? alldirs->Servers() : BDirectory()))
    if (std::find(servers.begin(), servers.end(), name) == servers.end()) servers.push_back(name);
  return servers;
}
}  // namespace

bool MainWindow::LinkMessage(BMessage* message) {
  switch (message->what) {
    case SHOW_GROUP: ShowGroup(*message); return true;
    case kSelectLinkedArticle: SelectLinkedArticle(*message); return true;
    case SHOW_ARTICLE: ShowArticle(*message); return true;
    case ARTICLE_RETRIEVED: ArticleRetrieved(*message); return true;
    default: return false;
  }
}

// "group", and maybe "filename" or "msgnumber" of an article to select,
// and "fetch" for a group just subscribed.
void MainWindow::ShowGroup(const BMessage& message) {
  try {
    std::string group = message.GetString(field::kGroup);
    if (!SelectGroupRow(group)) {
      ReadSubscribed();
      if (!SelectGroupRow(group))
        throw PLDirectoryError(Sentence(tr("The group %1 is not subscribed").toStdString(), {group}));
    }
    BMessage select(kSelectLinkedArticle);
    select.AddString(field::kGroup, group);
    select.AddString(field::kFilename, message.GetString(field::kFilename));
    select.AddInt32(field::kMsgNumber, message.GetInt32(field::kMsgNumber, 0));
    PostMessage(select);
    bool fetch = false;
    if (message.FindBool(field::kFetch, &fetch) == B_OK && fetch)
      for (const BMessage& request : requests::NewHeaders({{GroupFolder(News(), group).Server(), group}}))
        engineTarget_.SendMessage(request);
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

bool MainWindow::SelectGroupRow(const std::string& group) {
  for (int32 i = 0; i < groups_->FullListCountItems(); ++i) {
    CLVListItem* item = groups_->FullListItemAt(i);
    const GroupRecord* record = GroupsModel::RecordOf(item);
    if (!record || record->IsServer() || record->group != group) continue;
    groups_->Select(VisibleIndex(groups_, item));
    groups_->ScrollToSelection();
    return true;
  }
  return false;
}

// The article by its file or its number, once the group's rows are there;
// one whose body is not here yet is fetched as a double-click would.
void MainWindow::SelectLinkedArticle(const BMessage& message) {
  std::string group = message.GetString(field::kGroup);
  if (group != SelectedGroupName()) return;
  std::string file = message.GetString(field::kFilename);
  if (file.empty()) file = GroupFolder(News(), group).ArticleWithNumber(message.GetInt32(field::kMsgNumber, 0));
  if (file.empty()) return;
  for (int32 i = 0; i < headers_->FullListCountItems(); ++i) {
    CLVListItem* item = headers_->FullListItemAt(i);
    const ArticleSummary* record = HeaderModel::RecordOf(item);
    if (!record || record->fileName != file) continue;
    headers_->Select(VisibleIndex(headers_, item));
    headers_->ScrollToSelection();
    BDirectory news = News();
    BDirectory folder(&news, group.c_str());
    if (!NewsFile(&folder, file.c_str(), B_READ_ONLY).HasBody()) PostMessage(GET_SELECTED_NEWS);
    return;
  }
}

// "messageid", and "server" to ask first.
void MainWindow::ShowArticle(const BMessage& message) {
  try {
    std::string id = message.GetString(field::kMessageId);
    if (std::optional<ArticlePlace> stored = ArticlePlace::Find(News(), id)) {
      BMessage show(SHOW_GROUP);
      show.AddString(field::kGroup, stored->group);
      show.AddString(field::kFilename, stored->fileName);
      ShowGroup(show);
      return;
    }
    serversLeft_ = ServersToAsk(message.GetString(field::kServer));
    if (serversLeft_.empty())
      throw PLError(Sentence(tr("The article <%1> is not stored here, and there is no server to fetch it from: "
                                "add one under Application > Preferences")
                                 .toStdString(),
                             {id}));
    wantedId_ = id;
    lastRefusal_.clear();
    FetchFromNextServer();
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void MainWindow::FetchFromNextServer() {
  std::string server = serversLeft_.front();
  serversLeft_.erase(serversLeft_.begin());
  for (const BMessage& request : requests::ArticleById(server, wantedId_)) engineTarget_.SendMessage(request);
}

void MainWindow::ArticleRetrieved(const BMessage& message) {
  try {
    if (wantedId_.empty() || message.GetString(field::kMessageId) != wantedId_) return;
    std::string article;
    if (message.FindString(field::kArticle, &article) == B_OK) {
      wantedId_.clear();
      serversLeft_.clear();
      // No row stands for it: the view shows what no list holds.
      headers_->DeselectAll();
      ShowContent(article);
      return;
    }
    if (std::string why = message.GetString(field::kWhy); !why.empty()) lastRefusal_ = why;
    if (!serversLeft_.empty()) return FetchFromNextServer();
    std::string id = wantedId_;
    wantedId_.clear();
    throw PLError(lastRefusal_.empty()
                      ? Sentence(tr("No server gave the article <%1>").toStdString(), {id})
                      : Sentence(tr("No server gave the article <%1> (%2)").toStdString(), {id, lastRefusal_}));
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}
