// SPDX-License-Identifier: GPL-3.0-or-later
// What one does with the selected article: a follow-up, a reply by mail, a
// cancel or a new version in its place. Each starts from the whole article:
// when the file holds only the header lines of the overview, the article
// is fetched first, as a double-click fetches it, and the answer opens
// once it has come. Nothing waits for it meanwhile.
#include "compose/AnsweredArticle.h"
#include "compose/MailReply.h"
#include "compose/OwnArticle.h"
#include "compose/PostWindow.h"
#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "kit/interface/Alert.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MApplication.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/UrlOpener.h"
#include "kit/storage/Directory.h"
#include "reader/ArticleSummary.h"
#include "reader/MainWindow.h"
#include "reader/Sentence.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "store/SafeName.h"

namespace {

// How the status line speaks of an answer while its article comes, and
// when it could not come.
struct AnswerWords {
  const char* waiting;
  const char* failed;
};

AnswerWords WordsFor(MainWindow::AnswerKind kind) {
  switch (kind) {
    case MainWindow::AnswerKind::kFollowup:
      return {
          QT_TRANSLATE_NOOP("MainWindow", "Fetching the whole article for the follow-up"),
          QT_TRANSLATE_NOOP("MainWindow", "The article could not be fetched, so no follow-up was opened; try again")};
    case MainWindow::AnswerKind::kMail:
      return {QT_TRANSLATE_NOOP("MainWindow", "Fetching the whole article for the reply by mail"),
              QT_TRANSLATE_NOOP("MainWindow",
                                "The article could not be fetched, so no reply went to the mail program; try again")};
    case MainWindow::AnswerKind::kCancel:
      return {QT_TRANSLATE_NOOP("MainWindow", "Fetching the whole article to cancel it"),
              QT_TRANSLATE_NOOP("MainWindow", "The article could not be fetched, so nothing was cancelled; try again")};
    case MainWindow::AnswerKind::kSupersede:
      return {
          QT_TRANSLATE_NOOP("MainWindow", "Fetching the whole article to supersede it"),
          QT_TRANSLATE_NOOP("MainWindow", "The article could not be fetched, so no new version was opened; try again")};
  }
  return {"", ""};
}

// Only the author takes an article back or puts another in its place.
void CheckMayAnswer(MainWindow::AnswerKind kind, const AnsweredArticle& article) {
  if (kind == MainWindow::AnswerKind::kCancel && !own_article::IsOwn(article))
    throw PLError(MainWindow::tr("Only your own articles can be cancelled").toStdString());
  if (kind == MainWindow::AnswerKind::kSupersede && !own_article::IsOwn(article))
    throw PLError(MainWindow::tr("Only your own articles can be superseded").toStdString());
}

bool HasWholeArticle(const std::string& group, const std::string& fileName) {
  BDirectory news = alldirs->News();
  BDirectory folder(&news, group.c_str());
  NewsFile file;
  if (IsSafeName(group) && IsSafeName(fileName)) file.SetTo(&folder, fileName.c_str(), B_READ_ONLY);
  return file.InitCheck() == B_OK && file.HasBody();
}

}  // namespace

void MainWindow::Answer(AnswerKind kind) {
  try {
    std::string group = SelectedGroupName();
    const ArticleSummary* header = SelectedHeader();
    if (group.empty() || !header) throw PLException("");
    const std::string fileName(header->fileName);
    // Said at once, before anything is fetched for nothing.
    CheckMayAnswer(kind, AnsweredArticle::Load(group, fileName));
    BDirectory folder = DirectoryOfSelectedGroup(groups_->CurrentSelection());
    NewsFile file = FileOfSelectedHeader(folder, headers_->CurrentSelection());
    if (file.HasBody()) {
      file.Unset();
      return AnswerWhole(kind, group, fileName);
    }
    RequestBody(file, group, fileName);
    awaited_ = AwaitedAnswer{kind, group, fileName};
    status_->SetText(AwaitedStatus());
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

std::string MainWindow::AwaitedStatus() const {
  return awaited_ ? tr(WordsFor(awaited_->kind).waiting).toStdString() : "";
}

// The engine tells of every body it was asked for, fetched or not; a
// failure it has told of in the server's words already.
void MainWindow::AnswerIfFetched(const BMessage* message) {
  std::string retrieved;
  if (!awaited_ || message->FindString(field::kFilename, &retrieved) != B_OK || retrieved != awaited_->fileName)
    return;
  AwaitedAnswer answer = *awaited_;
  awaited_.reset();
  if (!HasWholeArticle(answer.group, answer.fileName)) {
    status_->SetText(tr(WordsFor(answer.kind).failed).toStdString());
    return;
  }
  status_->SetText(tr("Idle").toStdString());
  try {
    AnswerWhole(answer.kind, answer.group, answer.fileName);
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void MainWindow::AnswerWhole(AnswerKind kind, const std::string& group, const std::string& fileName) {
  switch (kind) {
    case AnswerKind::kFollowup: (new PostWindow(group.c_str(), fileName.c_str()))->Show(); return;
    case AnswerKind::kMail: return ReplyByMail(AnsweredArticle::Load(group, fileName));
    case AnswerKind::kCancel: return CancelArticle(AnsweredArticle::Load(group, fileName), group);
    case AnswerKind::kSupersede: return SupersedeArticle(AnsweredArticle::Load(group, fileName), group);
  }
}

// The desktop's mail program writes the mail; nothing is kept here.
void MainWindow::ReplyByMail(const AnsweredArticle& article) {
  if (!OpenUrl(mail_reply::MailtoUrl(article)))
    throw PLError(tr("The desktop has no mail program to hand the reply to").toStdString());
}

// Asked first, since a cancel can't be taken back; then saved to the
// outbox and handed to the application to post, as "Send now" does.
void MainWindow::CancelArticle(const AnsweredArticle& article, const std::string& group) {
  std::string question = Sentence(
      tr("Cancel \"%1\"? The servers are asked to remove it everywhere; this can not be taken back.").toStdString(),
      {article.Subject()});
  BAlert ask(tr("Cancel article").toStdString().c_str(), question.c_str(), tr("Keep").toStdString().c_str(),
             tr("Cancel article").toStdString().c_str(), nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
  if (ask.Go() != 1) return;
  BMessage post(POST_ARTICLE);
  if (SaveArticleToOut(own_article::Cancel(article, group), &post) && be_app) be_app->PostMessage(post);
}

void MainWindow::SupersedeArticle(const AnsweredArticle& article, const std::string& group) {
  (new PostWindow(own_article::Supersede(article, group),
                  Sentence(tr("Supersede %1").toStdString(), {article.Subject()}).c_str()))
      ->Show();
}
