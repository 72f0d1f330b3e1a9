// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of an article in the reading window: rows under the text,
// pictures drawn, Open, Save..., Save all...; the View menu's ways of
// showing an article, remembered; saving it as a mail file and printing
// it; a file posted in parts as one row of the header list, saved whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFontInfo>
#include <QPrinter>
#include <filesystem>

#include "core/MessageCodes.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/FilePanel.h"
#include "kit/interface/MImageStrip.h"
#include "kit/interface/MListView.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/MTextView.h"
#include "kit/interface/Menu.h"
#include "kit/interface/MenuItem.h"
#include "kit/interface/MenuBar.h"
#include "kit/interface/PrintJob.h"
#include "kit/interface/StringItem.h"
#include "kit/interface/UrlOpener.h"
#include "reader/AttachmentPane.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/EncodedFiles.h"
#include "tests/support/qt/EventPump.h"

namespace fs = std::filesystem;

namespace {

using namespace reader_layout;
using namespace encoded_files;
using Lines = std::vector<std::string>;

// Each test stores articles on disk, opens the main window on one group, selects a row and
// compares the panes, the dialogs asked for and the files written. The fixture holds the shared
// steps, and small presenter classes take the place of the file dialog, the URL opener and the
// printer for as long as they live. Commands go through the window's message queue and events are
// pumped after them, so answers for dialogs and alerts must be set before a command is sent.
constexpr const char* kServer = "news.example.net";
constexpr const char* kGroup = "alt.binaries.test";
const std::string kPdf = "%PDF-1.4\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n";

// Answers every file dialog with the next path given, and keeps what it
// was asked.
class ChosenPaths : public FilePanelPresenter {
 public:
  // Registration is global and the destructor resets it to null, not to the presenter before. With
  // two alive at once, the end of either leaves none registered.
  ChosenPaths() { SetFilePanelPresenter(this); }
  ~ChosenPaths() override { SetFilePanelPresenter(nullptr); }
  std::string Choose(const FilePanelRequest& request) override {
    // The request is kept before the answer is looked up, so a dialog nobody prepared for still
    // shows in `asked` and gets an empty path.
    asked.push_back(request);
    if (answers.empty()) return "";
    std::string next = answers.front();
    answers.erase(answers.begin());
    return next;
  }
  // Taken from the front, one for each dialog; tests assign the whole list again before each
  // command.
  std::vector<std::string> answers;
  std::vector<FilePanelRequest> asked;
};

class TakenUrls : public UrlOpener {
 public:
  TakenUrls() { SetUrlOpener(this); }
  ~TakenUrls() override { SetUrlOpener(nullptr); }
  // Reports success without starting anything, so the caller carries on as if the desktop had
  // taken the URL.
  bool Open(const std::string& url) override {
    urls.push_back(url);
    return true;
  }
  std::vector<std::string> urls;
};

// Prints into a PDF file without a dialog.
class PdfPrinter : public PrintPresenter {
 public:
  explicit PdfPrinter(std::string path) : path_(std::move(path)) { SetPrintPresenter(this); }
  ~PdfPrinter() override { SetPrintPresenter(nullptr); }
  // Called in place of the dialog: it turns the printer to a PDF file at `path_`, and true tells
  // the job to go ahead.
  bool Configure(QPrinter* printer, const std::string&) override {
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(path_));
    return true;
  }

 private:
  std::string path_;
};

// Builds the headers and data of one part without its boundary line. The caller puts "--b" right
// behind the result, so Base64 has to end its text with a line break. The name goes between quotes
// unescaped and must hold none itself.
std::string Attachment(const std::string& type, const std::string& name, const std::string& data) {
  return "Content-Type: " + type + "; name=\"" + name + "\"\nContent-Disposition: attachment; filename=\"" + name +
         "\"\nContent-Transfer-Encoding: base64\n\n" + Base64(data);
}

// The order matters: the text part gets no row, so dot.png is row 0 and paper.pdf row 1, which the
// tests select by number.
StoredArticle WithPictureAndPaper() {
  return {.id = "parts@example.net",
          .subject = "A picture and a paper",
          .body = "--b\nContent-Type: text/plain\n\nHave a look.\n--b\n" + Attachment("image/png", "dot.png", kPng) +
                  "--b\n" + Attachment("application/pdf", "paper.pdf", kPdf) + "--b--\n",
          .extraLines = {"MIME-Version: 1.0", "Content-Type: multipart/mixed; boundary=b"}};
}

class ArticlePartsViewTest : public ReaderTest {
 protected:
  // The base goes first, because subscribing and Home() rest on what it prepares. The folder is
  // made here since the tests write straight into it.
  void SetUp() override {
    ReaderTest::SetUp();
    Subscribe(kServer, kGroup);
    fs::create_directory(Saved());
  }
  MainWindow* OpenOnGroup() {
    MainWindow* window = OpenRecorded();
    ClickRow(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, kGroup), kNameCell);
    return window;
  }
  // The row is looked up by the subject as the list shows it, so encoded subjects are given
  // decoded and joined files by their summary text.
  void Select(MainWindow* window, const std::string& subject) {
    ClickRow(window->HeaderList(), RowOf(window->HeaderList(), kSubjectCell, subject), kSubjectCell);
  }
  // PostMessage only queues the command; pumping afterwards lets the window carry it out before
  // the caller checks the result.
  static void Send(MainWindow* window, uint32 what) {
    window->PostMessage(what);
    PumpEvents();
  }
  static Lines Rows(MainWindow* window) {
    Lines rows;
    MListView* list = window->Attachments()->Rows();
    // The cast is unchecked, so the pane's rows must stay BStringItem objects for this helper to
    // work.
    for (int32 i = 0; i < list->CountItems(); ++i) rows.push_back(static_cast<BStringItem*>(list->ItemAt(i))->Text());
    return rows;
  }
  // Without a name this is the folder itself, which serves as the answer to a folder dialog.
  std::string Saved(const std::string& name = "") const { return Home() + "/saved" + (name.empty() ? "" : "/" + name); }
  std::string View(MainWindow* window) const { return window->ArticleView()->Text(); }

  // Being a member, it is registered before SetUp runs and covers every window a test opens.
  ChosenPaths paths_;
};

TEST_F(ArticlePartsViewTest, PartsAreRowsUnderTheTextAndPicturesAreDrawnToTheWidth) {
  Store(kGroup, WithPictureAndPaper());
  MainWindow* window = OpenOnGroup();
  Select(window, "A picture and a paper");
  EXPECT_NE(View(window).find("\n\nHave a look."), std::string::npos);
  // A picture leaves no bracketed mention in the text; it appears only in the pane below.
  EXPECT_EQ(View(window).find("[dot.png"), std::string::npos);
  // Small sizes are told in plain bytes: kPdf is 50 bytes long, so its row ends in "50 bytes".
  EXPECT_EQ(Rows(window), (Lines{"dot.png, image/png, 75 bytes", "paper.pdf, application/pdf, " + std::to_string(kPdf.size()) + " bytes"}));
  EXPECT_TRUE(window->Attachments()->Widget()->isVisible());
  MImageStrip* pictures = window->Attachments()->Images();
  ASSERT_EQ(pictures->CountImages(), 1);
  // The 2 by 2 picture keeps its size: fitting to the width does not enlarge a small one.
  EXPECT_EQ(pictures->ShownSize(0), QSize(2, 2));

  // Pictures are on at the start, so this one toggle turns them off.
  Send(window, kViewImages);
  EXPECT_EQ(pictures->CountImages(), 0);
  EXPECT_FALSE(pictures->isVisible());
  // Remembered: the next window draws none either.
  window->Quit();
  // Lets the first window finish quitting before the second one opens and reads the remembered
  // setting.
  PumpEvents();
  MainWindow* next = OpenOnGroup();
  Select(next, "A picture and a paper");
  EXPECT_EQ(next->Attachments()->Images()->CountImages(), 0);
  // The setting governs drawing only; both parts keep their rows and can still be opened or saved.
  EXPECT_EQ(Rows(next).size(), 2u);
}

// The parts belong to the article shown: another group shows neither.
TEST_F(ArticlePartsViewTest, AnotherGroupLeavesNoPartsBehind) {
  // This group stays empty, so no new article takes the place of the old one and the panes must be
  // cleared by the change of group itself.
  Subscribe(kServer, "alt.other");
  Store(kGroup, WithPictureAndPaper());
  MainWindow* window = OpenOnGroup();
  Select(window, "A picture and a paper");
  // Makes sure there were parts to lose; otherwise the empty checks below would prove nothing.
  ASSERT_EQ(Rows(window).size(), 2u);
  ClickRow(window->GroupsPane(), RowOf(window->GroupsPane(), kNameCell, "alt.other"), kNameCell);
  EXPECT_EQ(View(window), "");
  EXPECT_TRUE(Rows(window).empty());
  EXPECT_FALSE(window->Attachments()->Widget()->isVisible());
  Send(window, kViewAllHeaders);
  EXPECT_EQ(View(window), "") << "a view toggle brings back no article of the group before";
}

TEST_F(ArticlePartsViewTest, AnArticleWithoutPartsShowsNoPane) {
  Store(kGroup, {.id = "plain@example.net", .subject = "Just words", .body = "Nothing attached.\n"});
  MainWindow* window = OpenOnGroup();
  Select(window, "Just words");
  EXPECT_FALSE(window->Attachments()->Widget()->isVisible());
}

TEST_F(ArticlePartsViewTest, SaveAndSaveAllWriteTheDecodedBytes) {
  Store(kGroup, WithPictureAndPaper());
  MainWindow* window = OpenOnGroup();
  Select(window, "A picture and a paper");
  window->Attachments()->Rows()->Select(1);
  paths_.answers = {Saved("my paper.pdf")};
  Send(window, kSavePart);
  // An assertion, not an expectation, because the next line indexes the first request.
  ASSERT_EQ(paths_.asked.size(), 1u);
  EXPECT_EQ(paths_.asked[0].name, "paper.pdf");
  // Compared inside EXPECT_TRUE so that a failure does not print the file's bytes.
  EXPECT_TRUE(disk::Read(Saved("my paper.pdf")) == kPdf);
  // The next dialog opens where this one saved.
  EXPECT_EQ(disk::Read(SettingsPath("save-folder")), Saved() + "\n");

  // Makes exactly one clash. The paper was saved above as "my paper.pdf", so "paper.pdf" is still
  // free and only dot.png raises an alert.
  disk::Write(Saved("dot.png"), "mine");
  alerts_.SetAnswer(1);  // "Keep both"
  paths_.answers = {Saved()};
  Send(window, kSaveAllParts);
  EXPECT_EQ(paths_.asked.back().kind, FilePanelRequest::Kind::kChooseFolder);
  // The folder dialog starts in the folder remembered from the single save, though that save came
  // from another command.
  EXPECT_EQ(paths_.asked.back().folder, Saved());
  ASSERT_EQ(alerts_.Texts().size(), 1u);
  EXPECT_EQ(alerts_.Texts()[0], "\"dot.png\" is in " + Saved() + " already.");
  EXPECT_EQ(disk::Read(Saved("dot.png")), "mine");
  EXPECT_TRUE(disk::Read(Saved("dot (2).png")) == kPng);
  EXPECT_TRUE(disk::Read(Saved("paper.pdf")) == kPdf);

  // Cleared so that the count starts at zero. Both dot.png and paper.pdf exist by now, so this
  // round asks twice, and skipping must leave no "dot (3).png".
  alerts_.Clear();
  alerts_.SetAnswer(0);  // "Skip"
  paths_.answers = {Saved()};
  Send(window, kSaveAllParts);
  EXPECT_EQ(alerts_.Texts().size(), 2u);
  EXPECT_FALSE(fs::exists(Saved("dot (3).png")));
  EXPECT_EQ(disk::Read(Saved("dot.png")), "mine");
}

TEST_F(ArticlePartsViewTest, OpenHandsTheDesktopAPrivateCopy) {
  Store(kGroup, WithPictureAndPaper());
  MainWindow* window = OpenOnGroup();
  Select(window, "A picture and a paper");
  // Registered from here to the end of the test, which covers the command below.
  TakenUrls opener;
  window->Attachments()->Rows()->Select(1);
  Send(window, kOpenPart);
  ASSERT_EQ(opener.urls.size(), 1u);
  const std::string& url = opener.urls[0];
  ASSERT_EQ(url.rfind("file:///", 0), 0u) << url;
  std::string path = url.substr(7);
  EXPECT_EQ(fs::path(path).filename(), "paper.pdf");
  EXPECT_TRUE(disk::Read(path) == kPdf);
  struct stat file, folder;
  ASSERT_EQ(stat(path.c_str(), &file), 0);
  ASSERT_EQ(stat(fs::path(path).parent_path().c_str(), &folder), 0);
  // Only the permission bits are compared: the owner may read and write the file, and group and
  // others get nothing. The folder adds the owner's search bit.
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(ArticlePartsViewTest, YencAndUuencodeAreRowsAndADamagedOneSaysSo) {
  std::string data = Random(5000, 3);
  // The CRC given to Yenc does not match the data, so the row reports damage. The bytes themselves
  // are whole, and saving must still write all 5000 of them.
  Store(kGroup, {.id = "enc@example.net",
                 .subject = "Two files",
                 .body = "Here:\n" + Uu(kPng, "dot.png") + Yenc(data, "data.bin", 0xdeadbeef, true) + "Bye.\n"});
  MainWindow* window = OpenOnGroup();
  Select(window, "Two files");
  // Both encoded blocks are cut out of the text, which leaves the lines before and after them next
  // to each other.
  EXPECT_NE(View(window).find("\n\nHere:\nBye.\n"), std::string::npos) << View(window);
  EXPECT_EQ(Rows(window), (Lines{"dot.png, image/png, 75 bytes",
                                 "data.bin, application/octet-stream, 5 KiB, damaged: CRC differs"}));
  EXPECT_EQ(window->Attachments()->Images()->CountImages(), 1);
  window->Attachments()->Rows()->Select(1);
  paths_.answers = {Saved("data.bin")};
  Send(window, kSavePart);
  EXPECT_TRUE(disk::Read(Saved("data.bin")) == data);
}

TEST_F(ArticlePartsViewTest, TheViewMenuShowsTheArticleTheReadersWayAndRemembersIt) {
  // The subject is stored as an encoded word and the body in ROT13, so the test can tell decoding,
  // which is automatic, from rotation, which is a choice.
  Store(kGroup, {.id = "rot@example.net",
                 .subject = "=?UTF-8?Q?Caf=C3=A9?= puzzle",
                 .body = "Uryyb jbeyq!\n",
                 .extraLines = {"X-Extra: yes", "Organization: Puzzlers"}});
  MainWindow* window = OpenOnGroup();
  Select(window, "Café puzzle");
  EXPECT_EQ(View(window).find("X-Extra"), std::string::npos);
  EXPECT_NE(View(window).find("\n\nUryyb jbeyq!\n"), std::string::npos);

  Send(window, kViewRot13);
  EXPECT_NE(View(window).find("\n\nHello world!\n"), std::string::npos);
  // Rotation touches the body only; the header lines stay readable.
  EXPECT_NE(View(window).find("Subject: Café puzzle\n"), std::string::npos);
  Send(window, kViewAllHeaders);
  EXPECT_NE(View(window).find("Path: news.example.net!not-for-mail\n"), std::string::npos);
  EXPECT_NE(View(window).find("X-Extra: yes\nOrganization: Puzzlers\nLines: 2\n\n"), std::string::npos);
  EXPECT_NE(View(window).find("Message-ID: <rot@example.net>\n"), std::string::npos);
  // Raw overrides the other ways and shows the stored file byte for byte, although ROT13 and all
  // headers are still on. The second send turns it off again and the others apply as before.
  Send(window, kViewRaw);
  EXPECT_EQ(View(window), disk::Read(ArticlePath(kGroup, "rot@example.net")));
  Send(window, kViewRaw);
  Send(window, kViewFixedWidth);
  EXPECT_TRUE(QFontInfo(window->ArticleView()->font()).fixedPitch());
  // Finds the menu by position, the fourth on the bar, so moving menus breaks this lookup. The
  // command must exist there, as the item is used without a check.
  auto marked = [](MainWindow* w, uint32 what) {
    return static_cast<BMenu*>(w->MenuBar()->SubmenuAt(3))->FindItem(what)->IsMarked();
  };
  EXPECT_TRUE(marked(window, kViewRot13));
  EXPECT_FALSE(marked(window, kViewRaw));

  window->Quit();
  PumpEvents();
  MainWindow* next = OpenOnGroup();
  Select(next, "Café puzzle");
  EXPECT_NE(View(next).find("\n\nHello world!\n"), std::string::npos);
  EXPECT_NE(View(next).find("X-Extra: yes\n"), std::string::npos);
  EXPECT_TRUE(next->ArticleView()->IsFixedWidth());
  // Images were never toggled here, so that mark shows the default, while the other two were
  // carried over from the first window.
  EXPECT_TRUE(marked(next, kViewAllHeaders) && marked(next, kViewFixedWidth) && marked(next, kViewImages));
}

TEST_F(ArticlePartsViewTest, SaveArticleWritesAMailFileWithCrLf) {
  std::string name = Store(kGroup, {.id = "mail@example.net", .subject = "Keep / this", .body = "one\ntwo\n"});
  MainWindow* window = OpenOnGroup();
  Select(window, "Keep / this");
  paths_.answers = {Saved("kept.eml")};
  Send(window, kSaveArticle);
  // The suggested name keeps only what follows the slash: "Keep / this" becomes "this.eml".
  EXPECT_EQ(paths_.asked.at(0).name, "this.eml");
  std::string stored = disk::Read(ArticlePath(kGroup, name)), crlf;
  // Each line feed gains a carriage return, so "one\ntwo\n" becomes "one\r\ntwo\r\n". This holds
  // as long as the stored file has no carriage returns of its own.
  for (char c : stored) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(disk::Read(Saved("kept.eml")), crlf);
}

TEST_F(ArticlePartsViewTest, PrintGoesThroughThePrintDialogIntoAPdf) {
  Store(kGroup, {.id = "print@example.net", .subject = "Print me", .body = "On paper.\n"});
  MainWindow* window = OpenOnGroup();
  Select(window, "Print me");
  // Must be alive when the command is sent, since the print job asks the registered presenter for
  // its printer.
  PdfPrinter printer(Saved("article.pdf"));
  Send(window, kPrintArticle);
  EXPECT_EQ(disk::Read(Saved("article.pdf")).substr(0, 5), "%PDF-");
  EXPECT_EQ(window->StatusLine()->Text(), std::string("Printed Print me"));
}

class BinaryRowTest : public ArticlePartsViewTest {
 protected:
  // Part n holds 4000 bytes from offset (n - 1) * 4000, so part 3 covers 8000 to 11999 and ends
  // the file. Without a body only the header is stored, as for an article not fetched yet.
  StoredArticle PartArticle(int part, bool withBody) const {
    return {.id = "p" + std::to_string(part) + "@bin.example",
            .subject = "\"joined.bin\" yEnc (" + std::to_string(part) + "/3)",
            .from = "Poster <p@example.net>",
            .body = withBody ? YencPart(file_, "joined.bin", part, 3, size_t(part - 1) * 4000, 4000) : "",
            .number = part};
  }
  std::string file_ = Random(12000, 12);
};

TEST_F(BinaryRowTest, APartStillOnTheServerIsFetchedAndTheFileJoined) {
  Store(kGroup, PartArticle(1, true));
  Store(kGroup, PartArticle(2, false));
  Store(kGroup, PartArticle(3, true));
  Store(kGroup, {.id = "talk@example.net", .subject = "Talk", .body = "Hi.\n"});
  MainWindow* window = OpenOnGroup();
  // Three articles fold into one row. Part 2 counts as present because its header is here, even
  // though its body is not.
  EXPECT_EQ(Outline(window->HeaderList(), kSubjectCell), (Lines{"joined.bin — 3 of 3 parts", "Talk"}));
  Select(window, "joined.bin — 3 of 3 parts");
  paths_.answers = {Saved("joined.bin")};
  // Drops the commands issued while opening and selecting, so that the batch below holds only what
  // the save asks for.
  engine_.Take();
  Send(window, kSaveBinary);
  EXPECT_EQ(paths_.asked.at(0).name, "joined.bin");
  Lines batch = engine_.Take();
  ASSERT_EQ(batch.size(), 3u);
  EXPECT_EQ(batch[1], "GET_BODY group=alt.binaries.test filename=p2@bin.example msgnumber=2");
  DeliverBody(window, kGroup, "p2@bin.example", PartArticle(2, true).body);
  // The save goes on only once the missing body has come, so the test waits for the status line
  // instead of reading it at once.
  ASSERT_TRUE(PumpUntil([&] { return window->StatusLine()->Text().rfind("Saved", 0) == 0; }));
  EXPECT_EQ(window->StatusLine()->Text(), "Saved " + Saved("joined.bin") + ": 3 of 3 parts, CRC good");
  EXPECT_TRUE(disk::Read(Saved("joined.bin")) == file_);
  EXPECT_TRUE(alerts_.Texts().empty());
}

TEST_F(BinaryRowTest, AMissingPartIsNamedAskedAboutAndSaid) {
  // Part 2 has no header here either, so there is no article to fetch and the save has to ask.
  Store(kGroup, PartArticle(1, true));
  Store(kGroup, PartArticle(3, true));
  MainWindow* window = OpenOnGroup();
  EXPECT_EQ(Outline(window->HeaderList(), kSubjectCell), (Lines{"joined.bin — 2 of 3 parts, missing 2"}));
  Select(window, "joined.bin — 2 of 3 parts, missing 2");
  // A double-click saves the file too.
  alerts_.SetAnswer(1);
  paths_.answers = {Saved("joined.bin")};
  DoubleClickRow(window->HeaderList(), 0, kSubjectCell);
  PumpEvents();
  // The first alert is the question and the second the result; waiting for both means the file has
  // been written.
  ASSERT_TRUE(PumpUntil([&] { return alerts_.Texts().size() == 2; }));
  EXPECT_EQ(alerts_.Texts()[0],
            "joined.bin — 2 of 3 parts, missing 2.\nSave the parts that are here? The file will be incomplete.");
  EXPECT_EQ(alerts_.Texts()[1], Saved("joined.bin") + ": 2 of 3 parts: missing 2");
  std::string saved = disk::Read(Saved("joined.bin"));
  // The file keeps its full 12000 bytes: the gap of part 2 stays in place, so part 3 still begins
  // at 8000.
  ASSERT_EQ(saved.size(), file_.size());
  EXPECT_TRUE(saved.substr(8000) == file_.substr(8000));
}

}  // namespace
