// The header list: one row per article file of the selected group,
// arranged as threads, rebuilt from the folder whenever it is asked to.
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/PLException.h"
#include "kit/interface/ColumnListView.h"
#include "kit/storage/Directory.h"
#include "kit/storage/Entry.h"
#include "reader/ArticleSummary.h"
#include "reader/CLVEasyFormatItem.h"
#include "reader/GroupCounts.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "reader/ThreadOrder.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "store/StagedFile.h"

namespace {
using namespace reader_layout;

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

std::vector<ThreadOrder::Row> Threads(const std::vector<ArticleSummary>& articles) {
  std::vector<ThreadOrder::Article> keys;
  keys.reserve(articles.size());
  for (const ArticleSummary& article : articles)
    keys.push_back({article.messageId, article.parentKey, article.sortTime, article.fileName});
  return ThreadOrder::Arrange(keys);
}

void SetColour(CLVEasyFormatItem* row, ArticleSummary::State state) {
  switch (state) {
    case ArticleSummary::State::kRead: row->SetTextColor(kReadColor); break;
    case ArticleSummary::State::kUnread:
    case ArticleSummary::State::kOther: row->SetTextColor(kUnreadColor); break;
    case ArticleSummary::State::kUnreadable: break;
  }
}

std::unique_ptr<CLVEasyFormatItem> NewHeaderRow(const ArticleSummary& article, const ThreadOrder::Row& place,
                                                time_t now) {
  auto row = std::make_unique<CLVEasyFormatItem>(place.depth, place.hasAnswers, true, 0);
  SetColour(row.get(), article.state);
  row->SetColumnContent(kLinesCell, article.LinesCell().c_str(), true);
  row->SetColumnContent(kSubjectCell, article.subject.c_str(), true);
  row->SetColumnContent(kAuthorCell, article.author.c_str(), true);
  row->SetColumnContent(kDateCell, article.DateCell(now).c_str(), true);
  row->SetColumnContent(kFileNameCell, article.fileName.c_str(), true);
  return row;
}

GroupCounts CountsOf(const std::vector<ArticleSummary>& articles) {
  GroupCounts counts;
  for (const ArticleSummary& article : articles) {
    ++counts.all;
    if (article.state == ArticleSummary::State::kUnread) ++counts.unread;
  }
  return counts;
}
}  // namespace

void MainWindow::ReadHeaders() {
  try {
    BDirectory news = alldirs ? alldirs->News() : BDirectory();
    if (news.InitCheck() != B_OK) throw PLDirectoryError("News directory not found");
    headers_->DeselectAll();
    headers_->MakeEmpty();
    // The engine reports every group it fetched; with a server row selected
    // that is no reason for an alert each time, only choosing the row is.
    if (!CameFromThePane() && SelectedGroupName().empty()) throw PLException("");
    BDirectory folder = DirectoryOfSelectedGroup(groups_->CurrentSelection());
    // Every file is read before the first row is made, so a failure leaves
    // the list empty rather than half filled.
    std::vector<ArticleSummary> articles = ReadFolder(folder);
    std::vector<std::unique_ptr<CLVEasyFormatItem>> rows;
    rows.reserve(articles.size());
    time_t now = std::time(nullptr);
    for (const ThreadOrder::Row& place : Threads(articles))
      rows.push_back(NewHeaderRow(articles[place.article], place, now));
    // One batch: one relayout and one repaint for the whole group.
    std::vector<CLVListItem*> batch;
    batch.reserve(rows.size());
    for (auto& row : rows) batch.push_back(row.release());
    headers_->AddList(batch);
    ShowCounts(SelectedGroupName(), CountsOf(articles));
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

NewsFile MainWindow::FileOfSelectedHeader(BDirectory& folder, int32 index) const {
  auto* row = dynamic_cast<CLVEasyFormatItem*>(headers_->ItemAt(index));
  const char* name = row ? row->GetColumnContentText(kFileNameCell) : nullptr;
  if (!name) throw PLException("");
  NewsFile file(&folder, name, B_READ_WRITE);
  if (file.InitCheck() != B_OK) throw PLFileError("Can not open article file");
  return file;
}

bool MainWindow::CameFromThePane() const {
  // The pane's selection message carries the row it selected.
  BMessage* message = CurrentMessage();
  return message && message->HasField("index");
}

CLVEasyFormatItem* MainWindow::SelectedHeader() const {
  return dynamic_cast<CLVEasyFormatItem*>(headers_->ItemAt(headers_->CurrentSelection()));
}
