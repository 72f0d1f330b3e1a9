// SPDX-License-Identifier: GPL-3.0-or-later
// The article view: showing the selected article, fetching its body on
// request, and showing the body when it arrives while still selected.
#include <string>

#include "core/Globals.h"
#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MTextView.h"
#include "kit/storage/Directory.h"
#include "nntp/Requests.h"
#include "reader/ArticleText.h"
#include "reader/ArticleSummary.h"
#include "reader/MainWindow.h"
#include "reader/ReaderColours.h"
#include "reader/ReaderLayout.h"
#include "store/BodyTarget.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"

namespace {
constexpr const char* kBodyNotFetchedHint = QT_TRANSLATE_NOOP(
    "MainWindow", "The body of this article is not fetched yet: double-click the article or press Enter to fetch it.");

// The article's own group; the selected group when the file does not say.
std::string GroupOf(const NewsFile& file, const std::string& selected) {
  std::string group = file.Group();
  return group.empty() ? selected : group;
}
}  // namespace

void MainWindow::DisplayMessage() {
  try {
    ArticleSummary* record = SelectedHeader();
    if (!record) throw PLException("");
    BDirectory folder = DirectoryOfSelectedGroup(groups_->CurrentSelection());
    NewsFile file = FileOfSelectedHeader(folder, headers_->CurrentSelection());
    LoadHeaderAndBody(file);
    // A body just fetched shows in the Status column.
    if (file.HasBody() && !record->hasBody) {
      record->hasBody = true;
      headers_->InvalidateItem(headers_->CurrentSelection());
    }
    // Only an article whose body is here has been read.
    if (file.State() != ArticleState::kUnread || !file.HasBody()) return;
    file.SetState(ArticleState::kRead);
    record->state = ArticleSummary::State::kRead;
    headers_->InvalidateItem(headers_->CurrentSelection());
    CountOneRead();
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void MainWindow::LoadHeaderAndBody(NewsFile& file) {
  article_->SetText("");
  std::string content = article_text::ReadContent(&file);
  // Headers over nothing look like a broken article; say what gets the rest.
  ShowContent(content, file.HasBody() ? "" : tr(kBodyNotFetchedHint).toStdString() + "\n");
}

void MainWindow::RecolourArticle() {
  article_->SetTextColors(article_text::Colourings(article_->Text(), reader_colours::ArticleColours()));
}

void MainWindow::GetSelectedNews() {
  debug.SendToConsole("GetSelectedNews()", 2);
  // A file posted in parts is had whole.
  if (HeaderModel::BinaryOf(headers_->ItemAt(headers_->CurrentSelection()))) {
    PostMessage(reader_layout::kSaveBinary);
    return;
  }
  try {
    BDirectory folder = DirectoryOfSelectedGroup(groups_->CurrentSelection());
    NewsFile file = FileOfSelectedHeader(folder, headers_->CurrentSelection());
    RequestBody(file, SelectedGroupName(), std::string(SelectedHeader()->fileName));
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void MainWindow::RequestBody(NewsFile& file, const std::string& group, const std::string& fileName) {
  BodyTarget target = BodyTarget::Of(GroupFolder(alldirs->News(), group), file);
  if (target.server.empty())
    throw PLAttributeError(tr("Can not read attribute \"%1\"").arg("PARCH:Server").toStdString());
  if (!target.number) throw PLAttributeError(tr("Can not read attribute \"%1\"").arg("NEWS:msgnumber").toStdString());
  // A body is stored once: asking again would change nothing.
  if (target.hasBody) return;
  std::string articleGroup = GroupOf(file, group);
  file.Unset();
  for (const BMessage& message : requests::Body(target.server, articleGroup, *target.number, fileName))
    engineTarget_.SendMessage(message);
}

void MainWindow::DisplayIfSameRetrieved(BMessage* message) {
  try {
    const ArticleSummary* record = SelectedHeader();
    if (!record) throw PLException("");
    std::string retrieved;
    if (message->FindString(field::kFilename, &retrieved) != B_OK)
      throw PLException("INTERNAL DisplayIfSameRetrieved()");
    if (retrieved == record->fileName) DisplayMessage();
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}
