// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/PrefsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include <cstring>
#include <ctime>
#include <thread>

#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "kit/interface/GuiLooperPump.h"
#include "kit/interface/Layout.h"
#include "kit/interface/MApplication.h"
#include "kit/interface/MButton.h"
#include "kit/interface/MListView.h"
#include "kit/interface/MStatusBar.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/MTextControl.h"
#include "kit/interface/MTextView.h"
#include "kit/interface/StringItem.h"
#include "kit/interface/Alert.h"
#include "kit/net/ServerAddress.h"
#include "nntp/CertificateProbe.h"
#include "nntp/NNTPLooper.h"
#include "prefs/GroupBrowser.h"
#include "prefs/Identity.h"
#include "prefs/ServerList.h"
#include "prefs/Subscriptions.h"
#include "store/GroupExpiry.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"
#include "store/ReadingSettings.h"
#include "kit/support/Clock.h"

namespace {

// The window's own messages: the connection choice made, and what the
// certificate check in its own thread found.
constexpr uint32 kSecurityChosen = FourCC("secc");
constexpr uint32 kTrustCertificate = FourCC("trsc");
constexpr uint32 kCompressChosen = FourCC("cmpc");
// Sent by the thread of CheckCertificate and handled by CertificateChecked.
constexpr uint32 kCertificateChecked = FourCC("crtc");
constexpr uint32 kStopList = FourCC("stpl");
constexpr uint32 kExpire = FourCC("expr");
constexpr uint32 kReadingChosen = FourCC("rdgc");
// What a timed fetch offers first.
constexpr int kDefaultFetchMinutes = 15;
// A century of days is as far back as anyone keeps news.
constexpr int kMostExpireDays = 36500;
// The fields of kCertificateChecked beside the server's name: a check that ended gives fingerprint
// and verdict, one that failed gives the error alone.
constexpr const char* kFingerprintField = "fingerprint";
constexpr const char* kVerdictField = "verdict";
constexpr const char* kErrorField = "error";

// In the order of ServerSecurity.
const char* const kSecurityLabels[] = {QT_TRANSLATE_NOOP("PrefsWindow", "Plain (port 119)"),
                                       QT_TRANSLATE_NOOP("PrefsWindow", "TLS (port 563)"), "STARTTLS"};

constexpr minimax kListLimits{50, 50, 10000, 10000, 1};
constexpr minimax kScrollLimits{0, 0, 10000, 10000, 1};
constexpr minimax kButtonLimits{-1, -1, 1000000, 1000000, 1};
constexpr minimax kStatusLimits{10, 10, 65536, 65536, 1};
constexpr minimax kTabLimits{0, 0, -1, -1, 1};

// Every control has a name, so that tests and accessibility tools find it.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
  // Hands the widget back with its own type, so that a control can be made and named within one
  // initializer.
  widget->setObjectName(name);
  return widget;
}

// A press sends `what`, which MessageReceived has to know; a code without a case there goes on to
// MWindow.
MButton* Button(const char* label, uint32 what, const char* name) {
  auto* button = Named(new MButton(label, new BMessage(what)), name);
  SetMinimax(button, kButtonLimits);
  return button;
}

MListView* List(const char* name) { return Named(new MListView(B_SINGLE_SELECTION_LIST), name); }

// In Qt a list is its own scroll view, so both limits land on one widget;
// the list's minimum is applied last and stands.
QWidget* Scrolled(MListView* list) {
  QWidget* view = MScrollView(list, false, true, B_FANCY_BORDER);
  SetMinimax(view, kScrollLimits);
  SetMinimax(list, kListLimits);
  return view;
}

// The spaces between the login fields of the "Servers" box.
LayoutItem FieldGap() { return Space(0, 5); }

// The cast gives null when there is no such row or it is no text item, and the result is then "".
// The callers take the empty text as "nothing selected".
std::string SelectedText(const MListView* list) {
  auto* item = dynamic_cast<const BStringItem*>(list->ItemAt(list->CurrentSelection()));
  return item ? item->Text() : "";
}

// Adds to what the list holds, so the callers empty it first. The new items are handed over to the
// list.
void Fill(MListView* list, const std::vector<std::string>& texts) {
  std::vector<BListItem*> batch;
  batch.reserve(texts.size());
  for (const std::string& text : texts) batch.push_back(new BStringItem(text));
  // One change of the list, however long the group list is.
  list->AddList(batch);
}

}  // namespace

// The initializers make the controls, the body sets them up and puts them into pages. The order in
// the body counts: the pages take finished controls, the engine starts when there is a window for
// its messages, and the stored values are read last.
PrefsWindow::PrefsWindow()
    : MWindow(BRect(50, 50, 600, 600), tr("Preferences").toStdString().c_str(), B_TITLED_WINDOW, 0),
      userName_(Named(new MTextControl(tr("Username").toStdString().c_str()), "username")),
      organization_(Named(new MTextControl(tr("Organization").toStdString().c_str()), "organization")),
      email_(Named(new MTextControl(tr("Emailaddress:").toStdString().c_str()), "email")),
      signature_(Named(new MTextView(), "signature")),
      login_(Named(new MTextControl(tr("Username").toStdString().c_str()), "login")),
      password_(Named(new MTextControl(tr("Password").toStdString().c_str()), "password")),
      newServer_(Named(new MTextControl(tr("Add").toStdString().c_str()), "add")),
      filter_(Named(new MTextControl(tr("Filter").toStdString().c_str()), "filter")),
      servers_(List("servers")),
      groups_(List("groups")),
      subscriptions_(List("subscriptions")),
      status_(Named(new MStringView(), "status")),
      getList_(Button(tr("Get list").toStdString().c_str(), GET_LIST, "getlist")),
      security_(Named(new QComboBox(), "security")),
      compress_(Named(new QCheckBox(tr("Compress")), "compress")),
      clearText_(Named(new MStringView(), "cleartext")),
      trust_(Button(tr("Trust certificate").toStdString().c_str(), kTrustCertificate, "trust")),
      backlog_(Named(new QSpinBox(), "backlog")),
      stopList_(Button(tr("Stop").toStdString().c_str(), kStopList, "stoplist")),
      listProgress_(
          Named(new MStatusBar(tr("group").toStdString().c_str(), tr("groups").toStdString().c_str()), "listprogress")),
      expireDays_(Named(new QSpinBox(), "expiredays")),
      fetchAtStart_(Named(new QCheckBox(tr("Fetch new headers at start")), "fetchatstart")),
      fetchEvery_(Named(new QCheckBox(tr("Fetch new headers every")), "fetchevery")),
      fetchMinutes_(Named(new QSpinBox(), "fetchminutes")),
      notifyWatched_(Named(new QCheckBox(tr("Tell me when a watched thread gets an answer")), "notifywatched")),
      notifyNew_(Named(new QCheckBox(tr("Tell me when a group gets new articles")), "notifynew")),
      threadsBySubject_(
          Named(new QCheckBox(tr("Put an answer without References under the article its subject answers")),
                "threadsbysubject")) {
  // Starts with Get list on, Stop off and the progress bar hidden.
  ShowListUnderWay(false);
  // 0 days takes every read article.
  expireDays_->setRange(0, kMostExpireDays);
  expireDays_->setValue(GroupExpiry::kDefaultDays);
  expireDays_->setPrefix(tr("read, older than "));
  expireDays_->setSuffix(tr(" days"));
  // 0 reads "all": the first fetch then takes every article the server has.
  backlog_->setRange(GroupFolder::kWholeBacklog, 1000000);
  // Qt shows this text in place of the number, prefix included, when the value is the lowest of
  // the range. It depends on kWholeBacklog being the lower bound set above.
  backlog_->setSpecialValueText(tr("all"));
  backlog_->setPrefix(tr("newest "));
  backlog_->setValue(GroupFolder::kDefaultBacklog);
  password_->HideTyping(true);
  // The index in the box is used as the ServerSecurity value and back, so no entry may be added,
  // dropped or moved here alone.
  for (const char* label : kSecurityLabels) security_->addItem(tr(label));
  // Only the user's choice is saved, not the one shown for a selection.
  QObject::connect(security_, &QComboBox::activated, [this](int) { PostMessage(kSecurityChosen); });
  // A click is the user's; setChecked() sends no such signal. So ShowConnectionState can show the
  // stored choice without saving it again.
  QObject::connect(compress_, &QCheckBox::clicked, [this](bool) { PostMessage(kCompressChosen); });
  QTabWidget* tabs = Named(TabGroup({{tr("User").toStdString().c_str(), BuildUserPage()},
                                     {tr("Subscribe").toStdString().c_str(), BuildSubscribePage()},
                                     {tr("Reading").toStdString().c_str(), BuildReadingPage()}}),
                           "tabs");
  SetMinimax(tabs, kTabLimits);
  SetMessages();
  // No server is listed yet, so this turns the compression box off, and the trust button with it,
  // since the first entry is the plain connection.
  ShowConnectionState();
  AddChild(tabs);
  NameForTools();
  // The status line exists by now, which SetStatus writes to when the engine reports.
  StartEngine();
  ReadServers();
  ReadSubscriptions();
  LoadPreferences();
  LoadReading();
}

PrefsWindow::~PrefsWindow() {
  // The engine finishes the batch it has on its own thread and deletes
  // itself there; this thread may be the one an alert of it waits for.
  if (engine_) engine_->QuitAndDelete();
}

// The object names given by Named() are fixed identifiers; these names are translated, for the
// user of a screen reader.
void PrefsWindow::NameForTools() {
  signature_->setAccessibleName(tr("Signature"));
  signature_->setAccessibleDescription(tr("Put below \"-- \" at the end of every article you write"));
  servers_->setAccessibleName(tr("Servers"));
  servers_->setAccessibleDescription(
      tr("The news servers; choose one to see its groups, its login and how to connect"));
  groups_->setAccessibleName(tr("Groups on server"));
  groups_->setAccessibleDescription(tr("The newsgroups of the chosen server; double-click one to subscribe to it"));
  subscriptions_->setAccessibleName(tr("Subscribed groups"));
  subscriptions_->setAccessibleDescription(tr("The newsgroups you read"));
  security_->setAccessibleName(tr("Connection"));
  backlog_->setAccessibleName(tr("First fetch"));
  backlog_->setAccessibleDescription(tr("How many of the newest articles the first fetch of a new group gets"));
  expireDays_->setAccessibleName(tr("Expire age"));
  expireDays_->setAccessibleDescription(tr("Read articles older than this many days are removed by Expire"));
  fetchMinutes_->setAccessibleName(tr("Minutes between fetches"));
  listProgress_->setAccessibleName(tr("Group list"));
}

// Save leaves the window open. Cancel asks the window to quit, a message MessageReceived passes on
// to MWindow.
QWidget* PrefsWindow::BuildUserPage() {
  QWidget* buttons = HGroup({Button(tr("Save").toStdString().c_str(), SAVE_PREFERENCES, "save"), Space(),
                             Button(tr("Cancel").toStdString().c_str(), B_QUIT_REQUESTED, "cancel")});
  QWidget* signature = VGroup(
      {Named(new MStringView(tr("Signature (below \"-- \" in every article)").toStdString().c_str()), "signaturelabel"),
       MScrollView(signature_, false, true, B_FANCY_BORDER)});
  return MBorder(VGroup({userName_, Space(5, 5), organization_, Space(5, 5), email_, Space(5, 5), signature,
                         Space(), buttons}),
                 M_NO_BORDER, 5);
}

QWidget* PrefsWindow::BuildSubscribePage() {
  QWidget* boxes = HGroup({VGroup({BuildServersBox(), MSplitter(), BuildSubscribedBox()}), MSplitter(),
                           BuildGroupsBox()});
  SetMinimax(status_, kStatusLimits);
  listProgress_->SetBusy();
  return VGroup({boxes, HGroup({status_, listProgress_})});
}

// The warning about clear text sits right under the password it speaks of. ShowConnectionState
// fills and empties it.
QWidget* PrefsWindow::BuildServersBox() {
  QWidget* buttons = HGroup({Button(tr("Remove").toStdString().c_str(), REMOVE_SERVER, "remove"),
                             Button(tr("Save Login").toStdString().c_str(), SAVE_LOGIN, "savelogin")});
  QWidget* connection = HGroup({security_, compress_, trust_});
  QWidget* content = VGroup({newServer_, Scrolled(servers_), FieldGap(), connection, FieldGap(), login_,
                             FieldGap(), password_, clearText_, FieldGap(), buttons});
  return MBorder(content, M_LABELED_BORDER, 5, tr("Servers").toStdString().c_str());
}

// The number of days is read when Expire is pressed; it is not stored, so a new window starts with
// the default again.
QWidget* PrefsWindow::BuildSubscribedBox() {
  QWidget* expire = HGroup({Button(tr("Expire\u2026").toStdString().c_str(), kExpire, "expire"), expireDays_});
  QWidget* content = VGroup(
      {Scrolled(subscriptions_), Button(tr("Unsubscribe").toStdString().c_str(), UNSUBSCRIBE, "unsubscribe"), expire});
  return MBorder(content, M_LABELED_BORDER, 5, tr("Subscribed groups").toStdString().c_str());
}

// The first fetch's size belongs to the next subscription: Subscribe reads it at that moment, and
// changing it alone does nothing.
QWidget* PrefsWindow::BuildGroupsBox() {
  QWidget* backlog =
      HGroup({Named(new MStringView(tr("First fetch").toStdString().c_str()), "backloglabel"), backlog_});
  QWidget* content = VGroup({filter_, Scrolled(groups_), backlog, HGroup({getList_, stopList_})});
  return MBorder(content, M_LABELED_BORDER, 5, tr("Groups on server").toStdString().c_str());
}

QWidget* PrefsWindow::BuildReadingPage() {
  // The range starts at 1 because a stored 0 means that there is no timed fetch; the check box
  // stands for that.
  fetchMinutes_->setRange(1, ReadingSettings::kMostMinutes);
  fetchMinutes_->setSuffix(tr(" minutes"));
  // Set before valueChanged is connected below, so this first value posts nothing.
  fetchMinutes_->setValue(kDefaultFetchMinutes);
  // Saved as they are changed; the windows hear of it at once.
  for (QCheckBox* box : {fetchAtStart_, fetchEvery_, notifyWatched_, notifyNew_, threadsBySubject_})
    QObject::connect(box, &QCheckBox::clicked, [this](bool) { PostMessage(kReadingChosen); });
  // Unlike clicked, this signal also comes when code sets the value, so LoadReading has to block
  // it.
  QObject::connect(fetchMinutes_, &QSpinBox::valueChanged, [this](int) {
    // While the box is off, SaveReading stores 0 whatever the number is, so a change of it is
    // nothing to save.
    if (fetchEvery_->isChecked()) PostMessage(kReadingChosen);
  });
  QWidget* fetching = VGroup({fetchAtStart_, HGroup({fetchEvery_, fetchMinutes_, Space()})});
  QWidget* telling = VGroup(
      {notifyWatched_, notifyNew_,
       Named(new MStringView(tr("Shown only while you work in another window.").toStdString().c_str()), "notifyhint")});
  return MBorder(
      VGroup({MBorder(fetching, M_LABELED_BORDER, 5, tr("New headers").toStdString().c_str()), Space(5, 5),
              MBorder(telling, M_LABELED_BORDER, 5, tr("Desktop notifications").toStdString().c_str()), Space(5, 5),
              MBorder(threadsBySubject_, M_LABELED_BORDER, 5, tr("Threads").toStdString().c_str()), Space()}),
      M_NO_BORDER, 5);
}

// Without the folders the defaults of ReadingSettings are shown. Setting the check boxes does not
// save them again, as only clicks are listened to.
void PrefsWindow::LoadReading() {
  ReadingSettings reading = alldirs ? ReadingSettings::Read(alldirs->Settings()) : ReadingSettings();
  fetchAtStart_->setChecked(reading.fetchAtStart);
  fetchEvery_->setChecked(reading.fetchEveryMinutes > 0);
  {
    // Showing the stored value is no change of it.
    QSignalBlocker quiet(fetchMinutes_);
    // A stored 30 shows as a ticked box with 30 minutes, a stored 0 as an empty box with 15
    // minutes offered.
    fetchMinutes_->setValue(reading.fetchEveryMinutes > 0 ? reading.fetchEveryMinutes : kDefaultFetchMinutes);
  }
  fetchMinutes_->setEnabled(fetchEvery_->isChecked());
  notifyWatched_->setChecked(reading.notifyWatched);
  notifyNew_->setChecked(reading.notifyNewArticles);
  threadsBySubject_->setChecked(reading.threadsBySubject);
}

// Takes all reading settings from the controls each time, whichever was changed. A setting added
// to this page has to be read here and shown in LoadReading, or the next save writes its default.
void PrefsWindow::SaveReading() {
  ReadingSettings reading;
  reading.fetchAtStart = fetchAtStart_->isChecked();
  // One number holds both the choice and the minutes. Turning the box off stores 0, so the minutes
  // are not kept and a new window offers 15 again.
  reading.fetchEveryMinutes = fetchEvery_->isChecked() ? fetchMinutes_->value() : 0;
  reading.notifyWatched = notifyWatched_->isChecked();
  reading.notifyNewArticles = notifyNew_->isChecked();
  reading.threadsBySubject = threadsBySubject_->isChecked();
  fetchMinutes_->setEnabled(fetchEvery_->isChecked());
  try {
    // The null test comes first, as the folder is asked of alldirs. Both cases raise the same
    // error and skip the message below, so the application hears only of settings that were
    // written.
    if (!alldirs || reading.Write(alldirs->Settings()) != B_OK)
      throw PLFileError(PrefsWindow::tr("Could not save the reading settings in the settings folder").toStdString());
    TellApplication(READING_CHANGED);
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void PrefsWindow::SetMessages() {
  newServer_->SetMessage(new BMessage(ADD_SERVER));
  status_->SetText(tr("Idle").toStdString());
  servers_->SetSelectionMessage(new BMessage(SERVER_SELECTED));
  // A double-click on a group subscribes to it, with the message a button would send.
  groups_->SetInvocationMessage(new BMessage(SUBSCRIBE));
  // The filter uses the message of a selection, so a new filter text runs all of
  // ShowSelectedServer: groups, login and connection are read again.
  filter_->SetMessage(new BMessage(SERVER_SELECTED));
}

void PrefsWindow::StartEngine() {
  engine_ = new NNTPLooper();
  // The engine's thread reads its owner, so the owner comes first.
  engine_->SetOwner(this);
  // The engine gets a messenger of this window for its alerts, set like the owner before Run()
  // starts its thread.
  engine_->SetAlertWindow(Messenger());
  engine_->Run();
}

// Everything the window does later comes through here: its controls, the engine and the
// certificate check all send messages. A code without a case goes to MWindow, among them the quit
// request of the Cancel button.
void PrefsWindow::MessageReceived(BMessage* message) {
  switch (message->what) {
    case SAVE_PREFERENCES: SavePreferences(); break;
    case SET_STATUS: SetStatus(message); break;
    case SAVE_LOGIN: SaveLoginPassword(); break;
    case ADD_SERVER: AddServer(); break;
    case REMOVE_SERVER: RemoveServer(); break;
    case GET_LIST: GetGroupList(); break;
    case LIST_DONE: ListDone(); break;
    case LIST_FAILED: ListFailed(); break;
    case SERVER_SELECTED: ShowSelectedServer(); break;
    case kSecurityChosen: SaveSecurity(); break;
    case kCompressChosen: SaveCompression(); break;
    case kTrustCertificate: CheckCertificate(); break;
    case kCertificateChecked: CertificateChecked(message); break;
    case kStopList: StopGroupList(); break;
    case SUBSCRIBE: Subscribe(); break;
    case UNSUBSCRIBE: Unsubscribe(); break;
    case kExpire: Expire(); break;
    case kReadingChosen: SaveReading(); break;
    default: MWindow::MessageReceived(message); break;
  }
}

void PrefsWindow::Quit() {
  // A Quit from another thread comes back here on the GUI thread; the
  // application hears of it once, from there.
  if (IsGuiThread() && !IsQuitting()) TellApplication(PREFS_CLOSED);
  MWindow::Quit();
}

bool PrefsWindow::QuitRequested() { return true; }

void PrefsWindow::ReadServers() {
  try {
    // Emptied before reading: when reading raises, the list stays empty and shows no rows that may
    // be out of date.
    servers_->MakeEmpty();
    Fill(servers_, prefs::ReadServers());
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void PrefsWindow::AddServer() {
  try {
    // A name that is taken leaves that server as it is, without a word.
    prefs::AddServer(newServer_->Text());
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
  // Runs after a failure as well. The rows are made anew and none is selected, so
  // ShowSelectedServer has to follow to clear the fields that belonged to the old selection.
  ReadServers();
  ShowSelectedServer();
}

void PrefsWindow::RemoveServer() {
  try {
    prefs::RemoveServer(SelectedServer());
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
  // As in AddServer, the list is read again whether or not the removal worked, and the fields
  // follow it.
  ReadServers();
  ShowSelectedServer();
}

// The groups, login and connection of the selected server, or empty fields
// when none is selected: never those of a server selected before.
void PrefsWindow::ShowSelectedServer() {
  ReadGroups();
  ReadLoginPassword();
  ReadSecurity();
}

void PrefsWindow::SaveLoginPassword() {
  try {
    // The button saves the connection shown along with the login. It comes first, so the choice
    // stands even when the user cancels the question below.
    prefs::SaveSecurity(SelectedServer(), ServerSecurity(security_->currentIndex()));
    std::string server = SelectedServer();
    // False means that the login was not saved because the keyring could not take it. Nothing goes
    // into the file until the user has agreed.
    if (!prefs::SaveLoginPassword(server, login_->Text(), password_->Text())) {
      std::string question = prefs::FileInsteadOfKeyringQuestion(server);
      BAlert ask(tr("Keyring not available").toStdString().c_str(), question.c_str(),
                 tr("Cancel").toStdString().c_str(), tr("Store in file").toStdString().c_str(), nullptr,
                 B_WIDTH_AS_USUAL, B_WARNING_ALERT);
      // Go() gives the index of the button: 0 is Cancel, 1 is "Store in file". Whatever is not 1
      // leaves the login unsaved.
      if (ask.Go() != 1) return;
      // The last argument is the user's consent to keep the password in the server file.
      prefs::SaveLoginPassword(server, login_->Text(), password_->Text(), true);
    }
    ShowPasswordPlace(server);
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void PrefsWindow::ReadSecurity() {
  try {
    // Index 0, the plain connection, stands for "no server". Setting the index from here does not
    // send `activated`, so showing a stored choice does not save it.
    security_->setCurrentIndex(SelectedServer().empty() ? 0 : int(prefs::ReadSecurity(SelectedServer())));
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
  ShowConnectionState();
}

void PrefsWindow::SaveSecurity() {
  try {
    prefs::SaveSecurity(SelectedServer(), ServerSecurity(security_->currentIndex()));
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
  // The warning, the trust button and the compression box depend on the choice, so they are
  // brought up to date after every save.
  ShowConnectionState();
}

// Derives the state of the controls around the connection box from the choice shown there and the
// selected server. Whoever changes either has to call it afterwards.
void PrefsWindow::ShowConnectionState() {
  ServerAddress address;
  bool plain = ServerSecurity(security_->currentIndex()) == ServerSecurity::kPlain;
  // A name that can't be parsed counts as not remote, and so does the machine itself: for a
  // loopback address no password crosses the network.
  bool remote = ServerAddress::Parse(SelectedServer(), address) == B_OK && !address.IsLoopback();
  clearText_->SetText(plain && remote ? tr("The password will cross the network in clear").toStdString() : "");
  // A server reached in clear shows no certificate.
  trust_->SetEnabled(!plain);
  // Compression is on unless the user turned it off for this server.
  std::string server = SelectedServer();
  compress_->setEnabled(!server.empty());
  try {
    // With no server selected the box is empty and can't be used; the server's file is then not
    // asked.
    compress_->setChecked(!server.empty() && prefs::ReadCompression(server));
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void PrefsWindow::SaveCompression() {
  try {
    prefs::SaveCompression(SelectedServer(), compress_->isChecked());
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

// The check connects, so it runs in a thread of its own; the window hears
// of the certificate by message, or not at all when it has closed.
void PrefsWindow::CheckCertificate() {
  // Server and choice are copied here, on the window's thread, because the controls must not be
  // touched from the thread below.
  std::string server = SelectedServer();
  if (server.empty()) return;
  auto security = ServerSecurity(security_->currentIndex());
  // Off while the check runs; CertificateChecked turns it on again, after a failure too, because
  // the thread answers in both cases.
  trust_->SetEnabled(false);
  status_->SetText(tr("Checking the certificate of %1").arg(QString::fromStdString(server)).toStdString());
  // Holds a messenger and copies, not the window itself: the thread is detached and may outlive
  // the window.
  std::thread([window = BMessenger(this), server, security] {
    BMessage checked(kCertificateChecked);
    // The name travels with the answer, because the user may have selected another server by the
    // time it comes.
    checked.AddString(field::kServer, server);
    try {
      TlsVerdict verdict = CertificateProbe::Check(server, security);
      checked.AddString(kFingerprintField, verdict.fingerprint);
      checked.AddString(kVerdictField, verdict.Text());
    } catch (const PLException& error) {
      // An exception that leaves a thread's function ends the whole program, so the error goes to
      // the window as text and is shown there.
      checked.AddString(kErrorField, error.Message());
    }
    window.SendMessage(checked);
  }).detach();
}

// Back on the window's thread. It works from the message alone and not from the selection, so the
// question names the server that was checked.
void PrefsWindow::CertificateChecked(const BMessage* message) {
  trust_->SetEnabled(true);
  status_->SetText(tr("Idle").toStdString());
  std::string server = message->GetString(field::kServer, "");
  try {
    // Raised again from its text, so that a failed check ends in the same alert as a failed save.
    if (std::string error = message->GetString(kErrorField, ""); !error.empty()) throw PLConnectionError(error);
    // "%1" stands twice in the sentence and both places are filled. Giving both values in one call
    // keeps a "%" in the name or the verdict from being taken for a place.
    std::string text =
        tr("Server %1: %2. Trust this certificate for %1?")
            .arg(QString::fromStdString(server), QString::fromStdString(message->GetString(kVerdictField, "")))
            .toStdString();
    BAlert ask(tr("Trust certificate").toStdString().c_str(), text.c_str(), tr("Cancel").toStdString().c_str(),
               tr("Trust").toStdString().c_str(), nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
    // Stores the fingerprint that came with the verdict the user has just read; the server is not
    // asked a second time.
    if (ask.Go() == 1) prefs::TrustCertificate(server, message->GetString(kFingerprintField, ""));
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

// Said where the user types the password: a password no keyring took
// lies in the server file.
void PrefsWindow::ShowPasswordPlace(const std::string& server) {
  // An empty note leaves the status line as it is, so this can be called after every read or save.
  if (std::string note = prefs::PasswordInFileNote(server); !note.empty()) status_->SetText(note);
}

void PrefsWindow::ReadLoginPassword() {
  // Without a selection both fields are cleared, or the login of the server shown before could be
  // saved for the next one.
  if (SelectedServer().empty()) {
    login_->SetText("");
    password_->SetText("");
    return;
  }
  try {
    prefs::Login stored = prefs::ReadLoginPassword(SelectedServer());
    login_->SetText(stored.login);
    password_->SetText(stored.password);
    // A problem with the stored password goes before the note on where it is kept, as the status
    // line has room for one of them.
    if (!stored.problem.empty()) status_->SetText(stored.problem);
    else ShowPasswordPlace(SelectedServer());
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

// Queues the whole job at once and returns. The engine takes its messages in order, so the window
// need not wait for one step to send the next; LIST_DONE or LIST_FAILED tells it the outcome.
void PrefsWindow::GetGroupList() {
  std::string server = SelectedServer();
  if (server.empty()) return;
  BMessage connect(CONNECT);
  connect.AddString(field::kServer, server);
  BMessage list(GET_GROUPLIST);
  list.AddString(field::kServer, server);
  engine_->PostMessage(connect);
  engine_->PostMessage(list);
  // Queued behind the list request, so the connection is closed when the engine has dealt with it.
  engine_->PostMessage(DISCONNECT);
  ShowListUnderWay(true);
}

// Stopped before the list was asked for (while connecting), the engine
// drops the request without an answer, so Get list comes back here.
void PrefsWindow::StopGroupList() {
  // A direct call, not a message: a message would wait in the queue behind the very work it is
  // meant to stop.
  engine_->RequestStop();
  ShowListUnderWay(false);
  // From now on SetStatus drops what the engine still reports, until its "Idle" says that it has
  // stopped.
  stopping_ = true;
  status_->SetText(tr("Stopping\u2026").toStdString());
}

void PrefsWindow::ListDone() {
  ShowListUnderWay(false);
  // The list itself does not come with the message: it is read from the server's file, with the
  // filter now in the field.
  ReadGroups();
}

// The engine has shown why; the stored list stands and can be asked for again.
void PrefsWindow::ListFailed() {
  ShowListUnderWay(false);
  // After a stop the line keeps "Stopping…" until the engine's own "Idle" arrives, which also ends
  // that state.
  if (!stopping_) status_->SetText(tr("Idle").toStdString());
}

// The two buttons are each other's opposite, so a second list can't be asked for while one is on
// its way. Each end of a request has to come through here with false, or Get list stays off.
void PrefsWindow::ShowListUnderWay(bool underWay) {
  getList_->SetEnabled(!underWay);
  stopList_->SetEnabled(underWay);
  underWay ? listProgress_->Show() : listProgress_->Hide();
}

void PrefsWindow::ReadGroups() {
  try {
    std::string filter = filter_->Text();
    // Emptied before the read, so an error leaves no groups of another server or filter on show.
    groups_->MakeEmpty();
    Fill(groups_, prefs::ReadGroups(SelectedServer(), filter));
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void PrefsWindow::Subscribe() {
  try {
    // The spin box gives the size of the first fetch, where 0, shown as "all", sets no limit.
    prefs::Subscribe(SelectedServer(), SelectedText(groups_), backlog_->value());
    // Sent only when the subscription was made: an exception from the line above skips both this
    // and the new reading of the list.
    TellApplication(READ_SUBSCRIBED);
    ReadSubscriptions();
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void PrefsWindow::ReadSubscriptions() {
  try {
    subscriptions_->MakeEmpty();
    Fill(subscriptions_, prefs::ReadSubscriptions());
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

// The articles go with the folder, so a group that holds some is only
// removed when the user says so.
bool PrefsWindow::UnsubscribeAgreed(const std::string& group) {
  size_t stored = prefs::StoredArticleCount(group);
  // A group without stored articles loses nothing, so it goes without a question.
  if (stored == 0) return true;
  // Two whole sentences rather than one put together from parts, so that a translator can word
  // each freely.
  QString sentence = stored == 1 ? tr("Unsubscribing from %1 deletes its %2 stored article. Unsubscribe?")
                                 : tr("Unsubscribing from %1 deletes its %2 stored articles. Unsubscribe?");
  std::string text = sentence.arg(QString::fromStdString(group)).arg(stored).toStdString();
  BAlert ask(tr("Unsubscribe").toStdString().c_str(), text.c_str(), tr("Cancel").toStdString().c_str(),
             tr("Unsubscribe").toStdString().c_str(), nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
  return ask.Go() == 1;
}

void PrefsWindow::Unsubscribe() {
  try {
    std::string group = SelectedText(subscriptions_);
    // Asked before anything is touched; a "no" leaves folder, list and application as they are.
    if (!UnsubscribeAgreed(group)) return;
    prefs::Unsubscribe(group);
    TellApplication(READ_SUBSCRIBED);
    ReadSubscriptions();
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

// Works in two passes over the same group: Preview counts what would go, the user is asked with
// those numbers, and Remove then does it.
void PrefsWindow::Expire() {
  try {
    std::string group = SelectedText(subscriptions_);
    if (group.empty()) throw PLException(tr("Choose a subscribed group to expire").toStdString());
    int32 days = expireDays_->value();
    // The time is taken once and given to both passes. However long the question stays open, no
    // article grows old enough in the meantime to be removed unannounced.
    int64 now = real_time_clock();
    GroupExpiry expiry(alldirs->News(), group);
    GroupExpiry::Result found = expiry.Preview(days, now);
    if (found.status != B_OK) throw PLDirectoryError(tr("Not a subscribed group: \"%1\"").arg(QString::fromStdString(group)).toStdString());
    QString name = QString::fromStdString(group);
    // Nothing to remove is no error: the status line says so and no question is asked.
    if (found.articles == 0) {
      QString nothing = days == 1 ? tr("Nothing to expire in %1: no read article is older than %2 day")
                                  : tr("Nothing to expire in %1: no read article is older than %2 days");
      status_->SetText(nothing.arg(name).arg(days).toStdString());
      return;
    }
    // The sentence is picked by two numbers. One article and 7 days take the second, 12 articles
    // and 1 day the third; 0 days count as plural.
    QString sentence =
        found.articles == 1
            ? (days == 1 ? tr("Remove %1 read article (%2) older than %3 day from %4? Unread articles stay.")
                         : tr("Remove %1 read article (%2) older than %3 days from %4? Unread articles stay."))
            : (days == 1 ? tr("Remove %1 read articles (%2) older than %3 day from %4? Unread articles stay.")
                         : tr("Remove %1 read articles (%2) older than %3 days from %4? Unread articles stay."));
    // Each arg() fills the lowest place still open, so the order is count, size, days, name. The
    // name goes last so that a "%" in it can't be taken for a place by a later call.
    std::string text = sentence.arg(found.articles)
                           .arg(QString::fromStdString(GroupExpiry::SizeText(found.bytes)))
                           .arg(days)
                           .arg(name)
                           .toStdString();
    BAlert ask(tr("Expire").toStdString().c_str(), text.c_str(), tr("Cancel").toStdString().c_str(),
               tr("Remove").toStdString().c_str(), nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
    // Only the button with index 1, "Remove", goes on; up to here nothing has been deleted.
    if (ask.Go() != 1) return;
    GroupExpiry::Result removed = expiry.Remove(days, now);
    // Summary and message come before the status is looked at: a removal that failed midway may
    // still have taken articles, and the application has to hear of it.
    status_->SetText(GroupExpiry::Summary(group, removed));
    TellApplication(READ_SUBSCRIBED);
    // The status is a negated errno value, so its sign is turned round for strerror.
    if (removed.status != B_OK)
      throw PLFileError(tr("Not every expired article of %1 could be removed: %2")
                            .arg(name, QString::fromUtf8(std::strerror(-removed.status)))
                            .toStdString());
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void PrefsWindow::SavePreferences() {
  try {
    // The values go by their position, so they have to stay in the order name, organisation,
    // address, signature.
    prefs::SavePreferences({userName_->Text(), organization_->Text(), email_->Text(), signature_->Text()});
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void PrefsWindow::LoadPreferences() {
  try {
    // Loaded as a whole before the first field is set: when it raises, no field is changed.
    prefs::Identity identity = prefs::LoadPreferences();
    userName_->SetText(identity.name);
    organization_->SetText(identity.organization);
    email_->SetText(identity.email);
    signature_->SetText(identity.signature);
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
  }
}

void PrefsWindow::SetStatus(const BMessage* message) {
  std::string text = message->GetString(field::kStatus, "");
  // The engine's "Idle" is a word the windows know it by.
  bool idle = text == "Idle";
  // After a stop, a late report of progress would overwrite "Stopping…", so it is dropped. The
  // next "Idle" passes, clears the flag and is shown, and later reports are shown again.
  if (stopping_ && !idle) return;
  stopping_ = false;
  // Only "Idle" is translated here; other texts are shown as the engine sent them.
  status_->SetText(idle ? tr("Idle").toStdString() : text);
}

std::string PrefsWindow::SelectedServer() const { return SelectedText(servers_); }

void PrefsWindow::TellApplication(uint32 what) const {
  // Without a running application object there is nobody to tell, and the message is dropped.
  if (be_app) be_app->PostMessage(what);
}
