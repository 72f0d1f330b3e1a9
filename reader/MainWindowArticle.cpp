// The article view: showing the selected article, fetching its body on
// request, and showing the body when it arrives while still selected.
#include <cstring>
#include <string>

#include "app/Globals.h"
#include "app/MessageCodes.h"
#include "app/PLException.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MTextView.h"
#include "kit/storage/Directory.h"
#include "reader/ArticleText.h"
#include "reader/CLVEasyFormatItem.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"

namespace {
bool HasText(const NewsFile& file, ssize_t (NewsFile::*get)(char*, int32) const, const char* expected) {
  char value[NewsFile::kStateSize];
  return (file.*get)(value, sizeof value) >= 0 && std::strcmp(value, expected) == 0;
}

bool IsLocal(const NewsFile& file) { return HasText(file, &NewsFile::GetLocation, NewsFile::kLocationLocal); }

bool IsUnread(const NewsFile& file) { return HasText(file, &NewsFile::GetStatus, NewsFile::kStateUnread); }

std::string ServerOf(const BDirectory& folder) {
  char server[GroupFolder::kServerSize];
  ssize_t got = folder.ReadAttr(GroupFolder::kAttrServer, B_STRING_TYPE, 0, server, sizeof server);
  if (got <= 0) throw PLAttributeError("Can not read attribute \"PARCH:Server\"");
  server[got < ssize_t(sizeof server) ? got : ssize_t(sizeof server) - 1] = '\0';
  return server;
}

// The article's own group; the selected group when the file does not say.
std::string GroupOf(const NewsFile& file, const std::string& selected) {
  char group[NewsFile::kNameSize];
  return file.GetGroup(group, sizeof group) > 1 ? std::string(group) : selected;
}
}  // namespace

void MainWindow::DisplayMessage() {
  try {
    CLVEasyFormatItem* row = SelectedHeader();
    if (!row) throw PLException("");
    BDirectory folder = DirectoryOfSelectedGroup(groups_->CurrentSelection());
    NewsFile file = FileOfSelectedHeader(folder, headers_->CurrentSelection());
    LoadHeaderAndBody(file);
    // Only an article whose body is here has been read.
    if (!IsUnread(file) || !IsLocal(file)) return;
    file.SetStatus(NewsFile::kStateRead);
    row->SetTextColor(reader_layout::kReadColor);
    headers_->InvalidateItem(headers_->CurrentSelection());
    CountOneRead();
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void MainWindow::LoadHeaderAndBody(NewsFile& file) {
  article_->SetText("");
  article_->SetText(article_text::Of(&file));
}

void MainWindow::GetSelectedNews() {
  debug.SendToConsole("GetSelectedNews()", 2);
  try {
    BDirectory folder = DirectoryOfSelectedGroup(groups_->CurrentSelection());
    NewsFile file = FileOfSelectedHeader(folder, headers_->CurrentSelection());
    std::string group = GroupOf(file, SelectedGroupName());
    std::string fileName = SelectedHeader()->GetColumnContentText(reader_layout::kFileNameCell);
    std::string server = ServerOf(folder);
    int32 number = 0;
    if (file.GetMsgNumber(&number) < 0) throw PLAttributeError("Can not read attribute \"NEWS:msgnumber\"");
    // A body is stored once: asking again would change nothing.
    if (IsLocal(file)) return;
    file.Unset();

    BMessage connect(CONNECT);
    connect.AddString(field::kServer, server);
    BMessage select(SELECT_GROUP);
    select.AddString(field::kGroup, group);
    BMessage body(GET_BODY);
    body.AddInt32(field::kMsgNumber, number);
    body.AddString(field::kGroup, group);
    body.AddString(field::kFilename, fileName);
    for (const BMessage& message : {connect, select, body, BMessage(DISCONNECT)}) engineTarget_.SendMessage(message);
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void MainWindow::DisplayIfSameRetrieved(BMessage* message) {
  try {
    CLVEasyFormatItem* row = SelectedHeader();
    if (!row) throw PLException("");
    std::string retrieved;
    if (message->FindString(field::kFilename, &retrieved) != B_OK)
      throw PLException("INTERNAL DisplayIfSameRetrieved()");
    const char* selected = row->GetColumnContentText(reader_layout::kFileNameCell);
    if (selected && retrieved == selected) DisplayMessage();
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}
