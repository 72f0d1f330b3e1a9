// SPDX-License-Identifier: GPL-3.0-or-later
// The windows in the user's language: the catalogue of LANGUAGE is
// installed and the main window's menus, columns and status come out in
// German; English needs none; and the German catalogue is complete, each
// translation keeping the places (%1, %2) of its source.
#include <gtest/gtest.h>

#include <QFile>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTabWidget>
#include <QXmlStreamReader>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "kit/interface/CLVColumn.h"
#include "kit/interface/ColumnListView.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/Menu.h"
#include "kit/interface/MenuBar.h"
#include "kit/interface/MenuItem.h"
#include "kit/net/NetEndpoint.h"
#include "kit/net/TlsVerdict.h"
#include "nntp/AlertText.h"
#include "prefs/PrefsWindow.h"
#include "reader/MainWindow.h"
#include "reader/ReaderLayout.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/WidgetGrab.h"
#include "translations/Catalogue.h"

namespace {

using Lines = std::vector<std::string>;

// LANGUAGE as a test sets it, put back afterwards.
class ScopedLanguage {
 public:
  // The old value is copied into a string before setenv() runs, because the pointer from getenv()
  // points into the environment and need not survive the change.
  explicit ScopedLanguage(const char* value) {
    if (const char* old = std::getenv("LANGUAGE")) before_ = old;
    setenv("LANGUAGE", value, 1);
  }
  // A variable that was not set before is removed again, not left behind as an empty string, so
  // later tests meet the environment they would have had without this object.
  ~ScopedLanguage() {
    if (before_)
      setenv("LANGUAGE", before_->c_str(), 1);
    else
      unsetenv("LANGUAGE");
  }

 private:
  // Empty when LANGUAGE was not set at all, which is different from being set to "".
  std::optional<std::string> before_;
};

class TranslationTest : public ReaderTest {
 protected:
  // The installed catalogue outlasts a test body, even one left early by a failed ASSERT. Taking
  // it out here keeps German texts from reaching the next test that expects English.
  void TearDown() override {
    ReaderTest::TearDown();
    catalogue::Remove();
  }

  // The loop condition both fetches the menu and ends the walk: the first index without a submenu
  // gives null. Titles come out in the order of the bar, so comparing the lists checks order and
  // number as well as wording.
  static Lines MenuTitles(MainWindow* window) {
    Lines titles;
    for (int32 i = 0; BMenu* menu = window->MenuBar()->SubmenuAt(i); ++i) titles.push_back(menu->title().toStdString());
    return titles;
  }
};

TEST_F(TranslationTest, UnderLanguageDeTheMainWindowsMenusAreGerman) {
  // The order matters: LANGUAGE has to be set before InstallForUser() asks for the user's
  // language, and the catalogue has to be in place before the window and its menus are built.
  ScopedLanguage german("de");
  ASSERT_TRUE(catalogue::InstallForUser());
  MainWindow* window = OpenRecorded();
  EXPECT_EQ(MenuTitles(window), (Lines{"Programm", "Nachrichten", "Artikel", "Ansicht"}));
  BMenu* news = window->MenuBar()->SubmenuAt(1);
  EXPECT_EQ(news->ItemAt(0)->Label(), "Neue Artikelköpfe abrufen");
  EXPECT_EQ(news->ItemAt(2)->Label(), "Folgeartikel schreiben");
  EXPECT_EQ(window->MenuBar()->SubmenuAt(0)->ItemAt(1)->Label(), "Einstellungen");
  EXPECT_EQ(std::string(window->HeaderList()->ColumnAt(reader_layout::kSubjectCell)->GetLabel()), "Betreff");
  EXPECT_EQ(window->StatusLine()->Text(), "Bereit");
  EXPECT_EQ(window->HeaderList()->accessibleName().toStdString(), "Artikelliste");
  EXPECT_FALSE(SaveWidgetPng(window->Widget(), "main-window-de").empty());
}

TEST_F(TranslationTest, ThePreferencesComeInGermanToo) {
  // The language is asked for with its region, and the German texts must still come. Here the list
  // is handed over directly, so LANGUAGE plays no part.
  ASSERT_TRUE(catalogue::Install({"de_DE"}));
  auto* prefs = new PrefsWindow();
  prefs->Show();
  PumpEvents();
  EXPECT_EQ(prefs->Widget()->windowTitle().toStdString(), "Einstellungen");
  // Found by its Qt object name, not by its type alone. findChild() gives null when there is no
  // such child, hence the check before the first use.
  auto* tabs = prefs->Widget()->findChild<QTabWidget*>("tabs");
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->tabText(0).toStdString(), "Benutzer");
  EXPECT_EQ(tabs->tabText(1).toStdString(), "Abonnieren");
  // The events are pumped after the switch so that the newly chosen page is shown and laid out
  // before its picture is taken.
  tabs->setCurrentIndex(2);
  PumpEvents();
  EXPECT_FALSE(SaveWidgetPng(prefs->Widget(), "prefs-reading-de").empty());
  // Nothing here deletes the window; it is ended through Quit(), and the pump afterwards lets
  // events still waiting run before the fixture is torn down.
  prefs->Quit();
  PumpEvents();
}

// The engine links no Qt; its alerts come through the same catalogue,
// places filled after the lookup.
TEST_F(TranslationTest, TheEnginesAlertsComeInTheLanguageOfTheWindows) {
  ASSERT_TRUE(catalogue::Install({"de"}));
  EXPECT_EQ(alert_text::CanNotConnect("news.example.net", "refused"),
            "Keine Verbindung zum Server news.example.net möglich: refused");
  EXPECT_EQ(alert_text::Said(alert_text::kNoGreeting), "Keine Begrüßung vom Server erhalten");
  // The number passed in is the last article done, and the sentence names the next one: 41 becomes
  // 42.
  EXPECT_EQ(alert_text::StoppedByUser("comp.lang.c", 41),
            "Angehalten; comp.lang.c macht beim nächsten Mal mit Artikel 42 weiter");
  // The network's reasons, which go into the engine's sentences.
  TlsVerdict verdict;
  // Filled by hand, so no connection is needed. The trusted fingerprint differs from the one
  // presented, and the text therefore carries a second clause naming it.
  verdict.status = B_PERMISSION_DENIED;
  verdict.problem = TlsProblem::kSelfSigned;
  verdict.fingerprint = "AB:CD";
  verdict.trustedFingerprint = "EF:01";
  // Two lookups meet in one sentence: verdict.Text() is translated first and then put into the
  // place for the reason. If either were missed, the result would be half English.
  EXPECT_EQ(alert_text::NotSecure("news.example.net", verdict.Text(), false),
            "Keine sichere Verbindung zum Server news.example.net möglich: das Zertifikat ist selbst signiert "
            "(SHA-256-Fingerabdruck AB:CD), und es ist nicht das Zertifikat EF:01, dem vertraut wird");
  EXPECT_EQ(alert_text::CanNotConnect("news.example.net", BNetEndpoint::ErrorText(B_NAME_NOT_FOUND)),
            "Keine Verbindung zum Server news.example.net möglich: unbekannter Rechner");
  // The same verdict object now answers in English, so its text is looked up at each call and not
  // kept from the time the fields were filled.
  catalogue::Remove();
  EXPECT_EQ(alert_text::CanNotConnect("news.example.net", "refused"),
            "Can not connect to server news.example.net: refused");
  EXPECT_EQ(verdict.Text(),
            "the certificate is self-signed (SHA-256 fingerprint AB:CD), and it is not the trusted certificate EF:01");
}

TEST_F(TranslationTest, EnglishAndTheCLocaleNeedNoCatalogue) {
  for (const char* language : {"en", "en_GB", "C"}) {
    // Lives for one pass of the loop, so LANGUAGE is put back before the next language is tried.
    ScopedLanguage asked(language);
    EXPECT_FALSE(catalogue::InstallForUser()) << language;
  }
  // A language without a catalogue leaves the next one asked for.
  EXPECT_TRUE(catalogue::Install({"xx", "de_AT"}));
  // A failed Install() must also leave nothing of the German catalogue installed just above; the
  // English menu titles below show that it is gone.
  EXPECT_FALSE(catalogue::Install({"fr"}));
  MainWindow* window = OpenRecorded();
  EXPECT_EQ(MenuTitles(window), (Lines{"Application", "News", "Article", "View"}));
}

// The places of a text: "%1", "%2" ... as a sorted list.
std::multiset<QString> Places(const QString& text) {
  // A multiset compares how often each place occurs but not where. "%2 of %1" matches "%1: %2",
  // since a translation may change the word order, while "%1 %1" does not match a single "%1".
  std::multiset<QString> places;
  // One digit is taken after the percent sign, so "%12" would count as "%1".
  QRegularExpressionMatchIterator it = QRegularExpression("%\\d").globalMatch(text);
  while (it.hasNext()) places.insert(it.next().captured());
  return places;
}

TEST(GermanCatalogue, EveryTextIsTranslatedAndKeepsItsPlaces) {
  QFile file(QString(PARCHLET_CATALOGUE_DIR) + "/parchlet_de.ts");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  // Both keep their value from one pass to the next: a context name stands before its messages and
  // a source before its translation, so at each translation they hold the texts that belong to it.
  QString context, source;
  int messages = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    // readElementText() moves the reader on to the closing tag of the same name. None of the
    // checks that follow can then match by mistake, and the pass ends at the last of them.
    if (xml.name() == u"name") context = xml.readElementText();
    if (xml.name() == u"source") source = xml.readElementText();
    if (xml.name() != u"translation") continue;
    ++messages;
    std::string where = context.toStdString() + ": " + source.toStdString();
    // The attributes have to be read before the text, because readElementText() leaves the start
    // tag they belong to.
    QString type = xml.attributes().value("type").toString();
    QString translation = xml.readElementText();
    // Qt's tools mark a translation that is unfinished or no longer used with a type; a finished
    // one has none.
    EXPECT_TRUE(type.isEmpty()) << where << " is " << type.toStdString();
    EXPECT_FALSE(translation.trimmed().isEmpty()) << where;
    EXPECT_EQ(Places(translation), Places(source)) << where << " -> " << translation.toStdString();
  }
  // The loop also ends at an XML error, since atEnd() is then true. Without this check a file
  // broken halfway would pass on the strength of its first half.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  // Guards against a loop that found nothing to check, as with an empty file, where none of the
  // expectations above would have run.
  EXPECT_GT(messages, 200);
}

}  // namespace
