// SPDX-License-Identifier: GPL-3.0-or-later
// What the reader does with the shown article: its parts listed under the
// text (opened, saved one by one or all together, pictures drawn), the
// View menu's ways of showing it, saving it as a mail file and printing.
#include <cstdlib>
#include <cstring>
#include <string>

#include "attachments/PartName.h"
#include "attachments/SavedFile.h"
#include "core/PLException.h"
#include "kit/interface/Alert.h"
#include "kit/interface/FilePanel.h"
#include "kit/interface/MImageStrip.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/Menu.h"
#include "kit/interface/MTextView.h"
#include "kit/interface/MenuItem.h"
#include "kit/interface/PrintJob.h"
#include "kit/interface/UrlOpener.h"
#include "kit/storage/PrivateFolder.h"
#include "reader/AttachmentPane.h"
#include "reader/MainWindow.h"
#include "reader/ReaderColours.h"
#include "reader/ReaderLayout.h"
#include "reader/Sentence.h"
#include "store/LayoutFile.h"
#include "store/NewsDirs.h"
#include "store/SaveFolder.h"

namespace {

// Pictures larger than this are listed, not drawn.
constexpr uint64 kLargestPicture = 32ull << 20;

// The folder and the name of a chosen path.
std::pair<std::string, std::string> Split(const std::string& path) {
  // "/home/a/x.txt" gives "/home/a" and "x.txt", "/x.txt" gives "/" and "x.txt", and a bare
  // "x.txt" is placed in ".".
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// RFC 5322 wants CR LF at the end of every line, the last one included.
std::string WithCrLf(const std::string& article) {
  std::string text;
  // Room for one added CR per 40 characters; this is only a guess to save copying, and the text
  // may outgrow it.
  text.reserve(article.size() + article.size() / 40 + 2);
  for (size_t i = 0; i < article.size(); ++i) {
    char c = article[i];
    // The CR of a pair is dropped here and the LF after it writes both, so a pair is not doubled.
    // A lone CR or LF becomes a pair too: "a\r\n\nb\r" ends as "a\r\n\r\nb\r\n".
    if (c == '\r' && i + 1 < article.size() && article[i + 1] == '\n') continue;
    if (c == '\n' || c == '\r') {
      text += "\r\n";
      continue;
    }
    text += c;
  }
  // An empty article becomes a single CR LF.
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) text += "\r\n";
  return text;
}

status_t WritePart(const ByteSource& source, const ArticlePart& part, BFile& file) {
  FileSink sink(file);
  bool written = article_parts::Write(source, part, sink);
  // The sink's own error goes first, since it tells why the file failed; a part that could not be
  // written out with no such error gives the plain B_ERROR.
  if (sink.Status() != B_OK) return sink.Status();
  return written ? B_OK : B_ERROR;
}

PLFileError NotSaved(const std::string& path, status_t status) {
  // The status is a negative error number and strerror wants the positive one.
  return PLFileError(Sentence(MainWindow::tr("Could not save %1: %2").toStdString(), {path, std::strerror(-status)}));
}

}  // namespace

// True means the message was one of these, even when the work failed: what the methods below throw
// is shown here, once, and goes no further. They can therefore stop anywhere by throwing a
// PLException.
bool MainWindow::PartsMessage(BMessage* message) {
  using namespace reader_layout;
  try {
    switch (message->what) {
      case kOpenPart: OpenPart(); return true;
      case kSavePart: SavePart(); return true;
      case kSaveAllParts: SaveAllParts(); return true;
      case kSaveArticle: SaveArticle(); return true;
      case kPrintArticle: PrintArticle(); return true;
      case kSaveBinary: SaveBinary(); return true;
      case kBinarySaved: BinarySaved(*message); return true;
      case kViewAllHeaders:
      case kViewRaw:
      case kViewRot13:
      case kViewFixedWidth:
      case kViewImages: ToggleView(message->what); return true;
      default: return false;
    }
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
    return true;
  }
}

// Everything done with the article later starts from what is kept here: the parts are read out of
// shownContent_, so both must always change together. ToggleView passes shownContent_ and
// shownHint_ themselves as the arguments, so clearing either member before the assignments would
// lose the article.
void MainWindow::ShowContent(const std::string& content, const std::string& hint) {
  shownContent_ = content;
  shownHint_ = hint;
  article_text::Shown shown = article_text::Show(content, viewOptions_);
  article_->SetText(shown.text + hint);
  // Coloured from the same text the view was given, hint included, so that the positions agree.
  article_->SetTextColors(article_text::Colourings(shown.text + hint, reader_colours::ArticleColours()));
  shownParts_ = shown.parts.parts;
  std::vector<std::string> pictures;
  MemorySource source(shownContent_);
  for (const ArticlePart& part : shownParts_) {
    // The size is tested before anything is decoded, and the sink has the same limit of 33,554,432
    // bytes. A picture left out here, or one that fails to decode, still has its place in the list
    // of parts.
    if (!showImages_ || !part.IsImage() || part.size > kLargestPicture) continue;
    MemorySink bytes(kLargestPicture);
    if (article_parts::Write(source, part, bytes)) pictures.push_back(bytes.Bytes());
  }
  attachments_->Show(shownParts_, pictures);
}

// The reference points into shownParts_ and is good only until ShowContent or LeaveGroup changes
// that list. With no part chosen the method throws, so callers need no check of their own.
const ArticlePart& MainWindow::ChosenPart() const {
  int32 index = attachments_->ChosenPart();
  if (index < 0 || size_t(index) >= shownParts_.size()) throw PLException("");
  return shownParts_[size_t(index)];
}

// A private copy, readable by the user alone and gone when the program
// ends, handed to the desktop's program for its type.
void MainWindow::OpenPart() {
  const ArticlePart& part = ChosenPart();
  status_t status = B_OK;
  std::string path = private_folder::NewFile("open", part.FileName(), &status);
  if (path.empty()) throw NotSaved(part.FileName(), status);
  BFile file(path.c_str(), B_WRITE_ONLY);
  if (status_t written = WritePart(MemorySource(shownContent_), part, file); written != B_OK)
    throw NotSaved(path, written);
  // Closed before the path is handed over, so the other program does not meet a file still being
  // written.
  file.Unset();
  if (!OpenLocalFile(path))
    throw PLError(Sentence(tr("The desktop has no program to open %1 with").toStdString(), {part.FileName()}));
}

// Returns an empty path when nothing was chosen, which callers take as a quiet end. With folder
// set the result is the folder itself, otherwise the path of a file.
std::string MainWindow::ChooseSavePath(const char* title, const std::string& name, bool folder) {
  BDirectory settings = alldirs ? alldirs->Settings() : BDirectory();
  FilePanelRequest request;
  request.kind = folder ? FilePanelRequest::Kind::kChooseFolder : FilePanelRequest::Kind::kSaveFile;
  request.title = title;
  request.folder = save_folder::Read(settings);
  // HOME may be unset, and a string must not be made from a null pointer.
  if (request.folder.empty()) request.folder = std::getenv("HOME") ? std::getenv("HOME") : "";
  request.name = name;
  std::string chosen = ChoosePath(request);
  // Remembered as soon as it is chosen, so the next dialog starts there even if the saving then
  // fails.
  if (!chosen.empty()) save_folder::Write(settings, folder ? chosen : Split(chosen).first);
  return chosen;
}

void MainWindow::SavePart() {
  const ArticlePart& part = ChosenPart();
  std::string path = ChooseSavePath(tr("Save attachment").toStdString().c_str(), part.FileName(), false);
  if (path.empty()) return;
  auto [folder, name] = Split(path);
  // The dialog asked before the name was taken.
  saved_file::Result saved = saved_file::Save(BDirectory(folder.c_str()), name, saved_file::Existing::kReplace,
                                              [&](BFile& file) { return WritePart(MemorySource(shownContent_), part, file); });
  if (saved.status != B_OK) throw NotSaved(path, saved.status);
  status_->SetText(Sentence(tr("Saved %1").toStdString(), {path}));
}

// Each part under its own name; a name already in the folder is asked
// about, part by part.
void MainWindow::SaveAllParts() {
  if (shownParts_.empty()) throw PLException("");
  std::string chosen = ChooseSavePath(tr("Save all attachments").toStdString().c_str(), "", true);
  if (chosen.empty()) return;
  BDirectory folder(chosen.c_str());
  if (folder.InitCheck() != B_OK) throw PLDirectoryError(Sentence(tr("Can not open the folder %1").toStdString(), {chosen}));
  size_t count = 0;
  for (const ArticlePart& part : shownParts_) {
    std::string name = part.FileName();
    saved_file::Existing existing = saved_file::Existing::kRefuse;
    // Looked up anew for each part, after the earlier ones were written: of two parts both named
    // "a.jpg", the second is asked about even in a folder that was empty.
    if (folder.Contains(name.c_str())) {
      std::string question = Sentence(tr("\"%1\" is in %2 already.").toStdString(), {name, chosen});
      int32 answer = BAlert(tr("Save all").toStdString().c_str(), question.c_str(), tr("Skip").toStdString().c_str(),
                            tr("Keep both").toStdString().c_str(), tr("Replace").toStdString().c_str(),
                            B_WIDTH_AS_USUAL, B_WARNING_ALERT)
                         .Go();
      // The answer is the button's place in the alert, 0 for Skip, 1 for Keep both and 2 for
      // Replace, so the buttons and these tests must change together.
      if (answer == 0) continue;
      existing = answer == 1 ? saved_file::Existing::kFreeName : saved_file::Existing::kReplace;
    }
    saved_file::Result saved = saved_file::Save(folder, name, existing,
                                                [&](BFile& file) { return WritePart(MemorySource(shownContent_), part, file); });
    // A failure ends the loop: files already saved stay, and the parts after it are not tried.
    if (saved.status != B_OK) throw NotSaved(chosen + "/" + saved.name, saved.status);
    ++count;
  }
  status_->SetText(
      Sentence(count == 1 ? tr("Saved %1 file in %2").toStdString() : tr("Saved %1 files in %2").toStdString(),
               {std::to_string(count), chosen}));
}

void MainWindow::SaveArticle() {
  if (shownContent_.empty()) throw PLException("");
  // An article fetched by its message-id has no selected row; the subject is then empty and
  // "article" is handed to Clean as the name to fall back on.
  std::string subject(SelectedHeader() ? SelectedHeader()->subject : "");
  std::string path =
      ChooseSavePath(tr("Save article").toStdString().c_str(), part_name::Clean(subject, "article") + ".eml", false);
  if (path.empty()) return;
  auto [folder, name] = Split(path);
  // Taken from the kept article and not from the view, so rot13 and the other view options do not
  // reach the file.
  std::string mail = WithCrLf(shownContent_);
  saved_file::Result saved = saved_file::Save(BDirectory(folder.c_str()), name, saved_file::Existing::kReplace, [&](BFile& file) {
    ssize_t written = file.Write(mail.data(), mail.size());
    // A short write without an error of its own, say 900 of 1000 bytes, is reported as a full
    // device.
    return written == ssize_t(mail.size()) ? B_OK : (written < 0 ? status_t(written) : B_DEVICE_FULL);
  });
  if (saved.status != B_OK) throw NotSaved(path, saved.status);
  status_->SetText(Sentence(tr("Saved %1").toStdString(), {path}));
}

void MainWindow::PrintArticle() {
  if (shownContent_.empty()) throw PLException("");
  std::string title = SelectedHeader() ? std::string(SelectedHeader()->subject) : tr("Article").toStdString();
  // Prints what the view holds, so unlike SaveArticle it follows the view options.
  if (PrintText(article_, title)) status_->SetText(Sentence(tr("Printed %1").toStdString(), {title}));
}

// Fixed width is kept by the view itself, the other choices by this window. The switch comes first
// because marking, storing and showing again all read the new state.
void MainWindow::ToggleView(uint32 what) {
  using namespace reader_layout;
  switch (what) {
    case kViewAllHeaders: viewOptions_.allHeaders = !viewOptions_.allHeaders; break;
    case kViewRaw: viewOptions_.raw = !viewOptions_.raw; break;
    case kViewRot13: viewOptions_.rot13 = !viewOptions_.rot13; break;
    case kViewFixedWidth: article_->SetFixedWidth(!article_->IsFixedWidth()); break;
    case kViewImages: showImages_ = !showImages_; break;
  }
  MarkViewItems();
  KeepViewOptions();
  // Made again from the kept article, never from the text in the view, so turning an option on and
  // off leads back to the same text.
  if (!shownContent_.empty()) ShowContent(shownContent_, shownHint_);
}

void MainWindow::MarkViewItems() {
  using namespace reader_layout;
  auto mark = [this](uint32 what, bool on) {
    if (BMenuItem* item = viewMenu_->FindItem(what)) {
      // A toggle shows its box also while off.
      item->setCheckable(true);
      item->SetMarked(on);
    }
  };
  mark(kViewAllHeaders, viewOptions_.allHeaders);
  mark(kViewRaw, viewOptions_.raw);
  mark(kViewRot13, viewOptions_.rot13);
  mark(kViewFixedWidth, article_->IsFixedWidth());
  mark(kViewImages, showImages_);
}

void MainWindow::RestoreViewOptions() {
  if (alldirs) {
    LayoutFile layout(alldirs->Settings());
    layout.Read();
    std::vector<int32> view = layout.Values("view");
    // Five numbers in the order KeepViewOptions writes them; any other count leaves the present
    // options. {0, 0, 1, 1, 0} turns on rot13 and fixed width only. The first three fill
    // viewOptions_ by position, so its fields must keep their order.
    if (view.size() == 5) {
      viewOptions_ = {view[0] != 0, view[1] != 0, view[2] != 0};
      article_->SetFixedWidth(view[3] != 0);
      showImages_ = view[4] != 0;
    }
  }
  // Also done with nothing remembered, so that the menu shows the state in force.
  MarkViewItems();
}

void MainWindow::KeepViewOptions() const {
  if (!alldirs) return;
  LayoutFile layout(alldirs->Settings());
  // Read first for the same reason as in KeepLayout: the frame, splitters and columns in this file
  // are not set here.
  layout.Read();
  layout.SetValues("view", {viewOptions_.allHeaders, viewOptions_.raw, viewOptions_.rot13, article_->IsFixedWidth(),
                            showImages_});
  layout.Write();
}
