// The header list: one row per article file of the selected group,
// arranged as threads, rebuilt from the folder whenever it is asked to.
#include <ctime>
#include <string>
#include <vector>

#include "app/PLException.h"
#include "kit/interface/ColumnListView.h"
#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "reader/ArticleSummary.h"
#include "reader/HeaderModel.h"
#include "reader/MainWindow.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "store/StagedFile.h"

namespace {
std::vector<ArticleSummary> ReadFolder(BDirectory& folder) {
  std::vector<ArticleSummary> articles;
  BEntry entry;
  char name[B_FILE_NAME_LENGTH];
  folder.Rewind();
  while (folder.GetNextEntry(&entry, false) == B_OK) {
    // A file still being written is no article yet; anything else that is
    // no article is reported by Read.
    if (entry.GetName(name) == B_OK && StagedFile::IsStagedName(name)) continue;
    articles.push_back(ArticleSummary::Read(entry));
  }
  return articles;
}

}  // namespace

void MainWindow::ReadHeaders() {
  try {
    BDirectory news = alldirs ? alldirs->News() : BDirectory();
    if (news.InitCheck() != B_OK) throw PLDirectoryError("News directory not found");
    if (!CameFromThePane()) CountFetchedGroups(news);
    headers_->DeselectAll();
    headers_->MakeEmpty();
    // The engine reports every group it fetched; with a server row selected
    // that is no reason for an alert each time, only choosing the row is.
    if (!CameFromThePane() && SelectedGroupName().empty()) throw PLException("");
    BDirectory folder = DirectoryOfSelectedGroup(groups_->CurrentSelection());
    // Every file is read before the first row is made, so a failure leaves
    // the list empty rather than half filled.
    headerModel_.Reset(ReadFolder(folder), std::time(nullptr));
    // One batch: one relayout and one repaint for the whole group.
    headers_->AddList(headerModel_.MakeRows());
    ShowCounts(SelectedGroupName(), headerModel_.Counts());
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

NewsFile MainWindow::FileOfSelectedHeader(BDirectory& folder, int32 index) const {
  const ArticleSummary* record = HeaderModel::RecordOf(headers_->ItemAt(index));
  if (!record) throw PLException("");
  NewsFile file(&folder, record->fileName.c_str(), B_READ_WRITE);
  if (file.InitCheck() != B_OK) throw PLFileError("Can not open article file");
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
