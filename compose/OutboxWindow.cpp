// SPDX-License-Identifier: GPL-3.0-or-later
#include "compose/OutboxWindow.h"

#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "compose/OutboxList.h"
#include "compose/PostWindow.h"
#include "kit/interface/Alert.h"
#include "kit/interface/CLVColumn.h"
#include "kit/interface/CLVContainerView.h"
#include "kit/interface/CLVEasyItem.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/Layout.h"
#include "kit/interface/MApplication.h"
#include "kit/interface/MButton.h"
#include "store/Identities.h"
#include "store/MimeText.h"
#include "store/NewsDirs.h"
#include "store/NewsFile.h"
#include "store/SafeName.h"

namespace {

// Shows the outbox as a list and lets the user edit, resend or delete the articles still pending
// in it. Button presses and row invocations arrive as messages, and the three actions on an
// article get its file name from SelectedPending. Refill rebuilds the rows together with names_
// and pending_, so one index means the same article in all three. DraftOf turns a stored file back
// into a draft for a compose window. A PLException raised in an action or a refill ends in an
// alert there.
const BRect kFrame(140, 140, 1200, 460);
constexpr uint32 kEdit = FourCC("oedt"), kSend = FourCC("osnd"), kDelete = FourCC("odel"),
                 kRefresh = FourCC("oref");

// The entries of kColumns must stay in the order of the Cell enum, because Refill fills cells by
// those indexes. The widths add up to 1030, which fits the 1060 between the left and right edges
// of kFrame.
struct Column {
  const char* label;
  float width;
};
// Wide enough for a whole subject and a whole refusal, which says what to mend.
constexpr Column kColumns[] = {{QT_TRANSLATE_NOOP("OutboxWindow", "State"), 60},
                               {QT_TRANSLATE_NOOP("OutboxWindow", "Server"), 120},
                               {QT_TRANSLATE_NOOP("OutboxWindow", "Group"), 100},
                               {QT_TRANSLATE_NOOP("OutboxWindow", "Subject"), 380},
                               {QT_TRANSLATE_NOOP("OutboxWindow", "Refusal"), 370}};

// A missing alldirs and an outbox that can't be opened end in the same PLDirectoryError, so
// callers get a usable directory or an exception.
BDirectory OpenOutbox() {
  BDirectory outbox = alldirs ? alldirs->Outbox() : BDirectory();
  if (outbox.InitCheck() != B_OK) throw PLDirectoryError(OutboxWindow::tr("Can't find outbox directory").toStdString());
  return outbox;
}

// The added line break lets the first header line match like the others, and stops a field name
// from matching in the middle of a line. For "From: a\nSubject: Hi\n" and "Subject" the match is
// at 8, so the value starts at 8 + 7 + 3 = 18, past the line break, colon and blank. The
// comparison is case-sensitive, and an absent field gives "".
std::string HeaderValue(const std::string& header, const std::string& field) {
  std::string lines = "\n" + header;
  size_t at = lines.find("\n" + field + ": ");
  if (at == std::string::npos) return "";
  size_t start = at + field.size() + 3;
  return lines.substr(start, lines.find('\n', start) - start);
}

std::string WholeText(NewsFile* file) {
  std::string text;
  char piece[4096];
  ssize_t read;
  file->Seek(0, SEEK_SET);
  while ((read = file->Read(piece, sizeof piece)) > 0) text.append(piece, size_t(read));
  // A negative count also ends the loop, so it is told apart from the end of the file here;
  // otherwise a partly read article would pass as whole.
  if (read < 0) throw PLFileError(OutboxWindow::tr("Can not read the article in the outbox").toStdString());
  return text;
}

MButton* Button(const char* label, uint32 what, const char* name) {
  auto* button = new MButton(label, new BMessage(what));
  button->setObjectName(name);
  return button;
}

}  // namespace

// The state as the list shows it; the attribute keeps its own word.
std::string OutboxWindow::StateWord(ArticleState state) {
  switch (state) {
    case ArticleState::kPending: return tr("pending").toStdString();
    case ArticleState::kSent: return tr("sent").toStdString();
    default: {
      const char* text = NewsFile::StateText(state);
      return text ? text : "";
    }
  }
}

OutboxWindow::OutboxWindow() : MWindow(kFrame, tr(kTitle).toStdString().c_str(), B_TITLED_WINDOW) {
  CLVContainerView* container = nullptr;
  // The constructor hands back the surrounding container through the pointer; the layout below
  // takes that container, not the bare list.
  list_ = new ColumnListView(BRect(0, 0, 30, 30), &container, nullptr, B_FOLLOW_NONE,
                             B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE, B_SINGLE_SELECTION_LIST, false, true, true,
                             true, B_FANCY_BORDER, be_plain_font);
  for (const Column& column : kColumns)
    list_->AddColumn(new CLVColumn(tr(column.label).toStdString().c_str(), column.width,
                                   CLV_HEADER_TRUNCATE | CLV_TELL_ITEMS_WIDTH, 20));
  // Invoking a row sends the same message as the Edit button, so both run the same checks.
  list_->SetInvocationMessage(new BMessage(kEdit));
  SetMinimax(list_->Container(), {0, 0, 10000, 10000, 1.0});
  edit_ = Button(tr("Edit").toStdString().c_str(), kEdit, "edit");
  send_ = Button(tr("Send again").toStdString().c_str(), kSend, "send");
  delete_ = Button(tr("Delete").toStdString().c_str(), kDelete, "delete");
  MButton* refresh = Button(tr("Refresh").toStdString().c_str(), kRefresh, "refresh");
  QWidget* buttons = HGroup({edit_, Space(5, 5), send_, Space(5, 5), delete_, Space(), refresh});
  AddChild(MBorder(VGroup({list_->Container(), Space(5, 5), buttons}), M_NO_BORDER, 5));
  list_->setAccessibleName(tr("Outbox"));
  list_->setAccessibleDescription(
      tr("The articles written here: those still to be sent, those sent, and those a "
         "server refused, with its reason"));
  // Comes last because it needs the list with its columns in place.
  Refill();
}

void OutboxWindow::MessageReceived(BMessage* message) {
  switch (message->what) {
    case kEdit: Edit(); break;
    case kSend: SendAgain(); break;
    case kDelete: Delete(); break;
    case kRefresh: Refill(); break;
    default: MWindow::MessageReceived(message); break;
  }
}

void OutboxWindow::Refill() {
  try {
    // Read before anything is cleared: if this throws, the old rows and their names stay as they
    // were and still match.
    std::vector<OutboxEntry> rows = outbox_list::Read();
    list_->DeselectAll();
    list_->MakeEmpty();
    names_.clear();
    pending_.clear();
    std::vector<CLVListItem*> items;
    for (const OutboxEntry& row : rows) {
      auto* item = new CLVEasyItem();
      item->SetColumnContent(kStateCell, StateWord(row.state).c_str());
      item->SetColumnContent(kServerCell, row.server.c_str());
      item->SetColumnContent(kGroupCell, row.group.c_str());
      item->SetColumnContent(kSubjectCell, row.subject.c_str());
      item->SetColumnContent(kRefusalCell, row.refusal.c_str());
      items.push_back(item);
      names_.push_back(row.name);
      // Pushed in the same pass as the item and the name; skipping one of the three for a row
      // would shift all later indexes.
      pending_.push_back(row.state == ArticleState::kPending);
    }
    list_->AddList(items);
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

// Pending is judged by what the last Refill saw, not by a fresh look at the file. No selection, an
// index past the rows and an article already sent each raise a PLException, which the calling
// action shows.
std::string OutboxWindow::SelectedPending() const {
  int32 index = list_->CurrentSelection();
  if (index < 0 || size_t(index) >= names_.size())
    throw PLException(tr("Select an article in the outbox first").toStdString());
  if (!pending_[size_t(index)]) throw PLException(tr("This article was sent already").toStdString());
  return names_[size_t(index)];
}

ArticleDraft OutboxWindow::DraftOf(const std::string& name) {
  BDirectory outbox = OpenOutbox();
  // The name is used to open a file below the outbox, and this method is public, so the name is
  // tested before it gets that far.
  if (!IsSafeName(name)) throw PLFileError(OutboxWindow::tr("Can not find the article in the outbox").toStdString());
  NewsFile file(&outbox, name.c_str(), B_READ_ONLY);
  if (file.InitCheck() != B_OK) throw PLFileError(OutboxWindow::tr("Can not find the article in the outbox").toStdString());
  std::string text = WholeText(&file);
  size_t split = text.find("\n\n");
  // The header keeps the line break that ends its last line, and the body starts after the empty
  // line. For "A: b\n\nHi" the split is 4, the header is "A: b\n" and the body starts at 6.
  // Without an empty line the whole text is header.
  std::string header = text.substr(0, split == std::string::npos ? text.size() : split + 1);
  ArticleDraft draft;
  draft.newsgroups = HeaderValue(header, "Newsgroups");
  // The attribute comes first because the writer stores the subject there as typed, while the
  // header line went through MIME encoding.
  draft.subject = file.Subject().value_or(HeaderValue(header, "Subject"));
  draft.body = split == std::string::npos ? "" : text.substr(split + 2);
  // The text keeps its signature as it was written; none is added again.
  draft.withSignature = false;
  // Under the identity it was written under, when it is still there.
  std::vector<Identity> all = identities::LoadAll();
  // With no identity for that address, draft.identity stays unset and saving picks one by the
  // newsgroups.
  if (const Identity* author = identities::WithAddress(all, mime_text::Address(HeaderValue(header, "From"))))
    draft.identity = author->label;
  // answeredId stays empty in this draft, so References has to travel as an extra header line; the
  // follow-up branch of HeaderBlock won't write one.
  for (const char* field : {"References", "Supersedes", "Control"}) {
    std::string value = HeaderValue(header, field);
    if (!value.empty()) draft.extraHeaders.push_back(std::string(field) + ": " + value);
  }
  draft.bodyLines = OutgoingArticle::CountLines(draft.body);
  return draft;
}

void OutboxWindow::Edit() {
  try {
    std::string name = SelectedPending();
    auto* window = new PostWindow(DraftOf(name), tr("Edit %1").arg(QString::fromStdString(name)).toStdString().c_str());
    // Hands the window the name of the old file, so that the saved article takes its place instead
    // of joining it in the outbox.
    window->ReplaceOnSave(name);
    window->Show();
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void OutboxWindow::SendAgain() {
  try {
    BMessage post(POST_ARTICLE);
    // The file name serves as the message-id because OutboxWriter stores the same string in both.
    // The row keeps its shown state until the next Refill.
    post.AddString(field::kMessageId, SelectedPending());
    if (be_app) be_app->PostMessage(post);
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void OutboxWindow::Delete() {
  try {
    std::string name = SelectedPending();
    BAlert ask(nullptr, tr(kDeleteQuestion).toStdString().c_str(), tr("Delete").toStdString().c_str(),
               tr("Cancel").toStdString().c_str(), nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
    // Delete is the first button, so 0 is the one answer that goes on; any other result leaves the
    // file alone.
    if (ask.Go() != 0) return;
    outbox_list::RemovePending(name);
    Refill();
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}
