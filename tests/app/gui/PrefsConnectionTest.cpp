// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences window's choice of how to reach a server and whether to
// compress, the warning
// for a password sent in clear, and "Trust certificate" against a TLS
// server of the test's own with a self-signed certificate.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <filesystem>

#include "core/MessageCodes.h"
#include "kit/interface/MButton.h"
#include "kit/interface/MListView.h"
#include "kit/interface/MStringView.h"
#include "kit/interface/MTextControl.h"
#include "prefs/PrefsWindow.h"
#include "store/ServerFile.h"
#include "tests/app/gui/AppFixture.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TlsTestServer.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/WidgetDriver.h"

namespace {

// Every test starts with the preferences window open, works its controls by name and then reads
// the server's file from disk, so a choice counts only once it is stored.
class PrefsConnectionTest : public AppTest {
 protected:
  // The base class comes first because it provides app_. A failed assertion in SetUp() keeps the
  // test body from running, so window_ is set whenever a body runs.
  void SetUp() override {
    AppTest::SetUp();
    app_->PostMessage(OPEN_PREFERENCES);
    Settle();
    std::vector<PrefsWindow*> open = WindowsOf<PrefsWindow>();
    ASSERT_EQ(open.size(), 1u);
    window_ = open[0];
  }

  template <typename Control>
  Control* Get(const char* name) const {
    // A missing control is reported by its name here, and null is returned.
    auto* control = Find<Control>(window_, name);
    EXPECT_NE(control, nullptr) << "no control named " << name;
    return control;
  }
  QComboBox* Choice() const { return Get<QComboBox>("security"); }
  std::string Warning() const { return Get<MStringView>("cleartext")->Text(); }

  void AddAndSelect(const std::string& typed, const std::string& listed) {
    ui::Type(Get<MTextControl>("add"), typed);
    ui::PressEnter(Get<MTextControl>("add"));
    Settle();
    int32 row = ui::RowOf(Get<MListView>("servers"), listed);
    // This leaves only the helper, not the test that called it.
    ASSERT_GE(row, 0) << listed << " is not listed";
    ui::ClickRow(Get<MListView>("servers"), row);
    Settle();
  }
  // As the user does it: the keyboard on the closed choice control.
  void Choose(ServerSecurity security) {
    while (Choice()->currentIndex() < int(security)) PressKey(Choice(), Qt::Key_Down);
    while (Choice()->currentIndex() > int(security)) PressKey(Choice(), Qt::Key_Up);
    // The loops above compare the box's index with the enum's number, so the entries must stand in
    // the order of ServerSecurity.
    Settle();
  }
  // A new ServerFile for each call, so a check reads what the folder holds now and not what the
  // window remembers.
  ServerFile Stored(const std::string& name) const {
    return ServerFile(BDirectory((home_.ConfigHome() + "/Parchlet/server").c_str()), name);
  }

  PrefsWindow* window_ = nullptr;
};

}  // namespace

TEST_F(PrefsConnectionTest, TheChoiceIsStoredAndThePasswordWarningFollowsIt) {
  AddAndSelect("news.example.net", "news.example.net");
  EXPECT_EQ(Choice()->currentIndex(), int(ServerSecurity::kPlain));
  EXPECT_EQ(Warning(), "The password will cross the network in clear");

  // Both encrypted ways must clear the warning, whether the connection starts in TLS or turns to
  // it later.
  for (ServerSecurity security : {ServerSecurity::kStartTls, ServerSecurity::kTls}) {
    Choose(security);
    EXPECT_EQ(Stored("news.example.net").Security(), security);
    EXPECT_EQ(Warning(), "");
  }
  Choose(ServerSecurity::kPlain);
  EXPECT_EQ(Stored("news.example.net").Security(), ServerSecurity::kPlain);
  EXPECT_NE(Warning(), "");

  EXPECT_TRUE(Get<QCheckBox>("compress")->isChecked()) << "on by default, plain or not";
  Choose(ServerSecurity::kTls);
  EXPECT_TRUE(Get<QCheckBox>("compress")->isChecked());
  PressKey(Get<QCheckBox>("compress"), Qt::Key_Space);
  Settle();
  // An explicit false, which differs from an empty optional: the user's "no" is stored, not merely
  // left unset.
  EXPECT_EQ(Stored("news.example.net").Compression(), std::optional<bool>(false));
  Choose(ServerSecurity::kPlain);
  EXPECT_FALSE(Get<QCheckBox>("compress")->isChecked()) << "the choice stays with the server";

  AddAndSelect("127.0.0.1:1119", "127.0.0.1:1119");
  EXPECT_EQ(Warning(), "") << "loopback stays on the machine";
  AddAndSelect("nntps://secure.example", "secure.example");
  EXPECT_EQ(Choice()->currentIndex(), int(ServerSecurity::kTls));
  // The streamed text is evaluated only when the expectation fails, and then there is a first
  // alert to show.
  EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
}

TEST_F(PrefsConnectionTest, TrustCertificateShowsWhyAndStoresTheFingerprintWhenTrusted) {
  // mkdtemp() writes the final name over the X's, so this has to be a writable array and is copied
  // only afterwards.
  char pattern[] = "/tmp/parchlet-tls-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  TestCertificates certificates(folder);
  ASSERT_TRUE(certificates.Ok());
  TlsTestServer server(certificates.Files(CertificateKind::kSelfSigned));
  ASSERT_TRUE(server.Ok());
  const std::string name = "127.0.0.1:" + std::to_string(server.Port());
  AddAndSelect("nntps://" + name, name);

  // Declining comes first, while no fingerprint is stored yet; the second answer then has to store
  // one.
  for (int32 answer : {0, 1}) {
    // Without this the wait below would end at once in the second turn, on the alert of the first.
    alerts_.Clear();
    alerts_.SetAnswer(answer);
    ui::Click(Get<MButton>("trust"));
    ASSERT_TRUE(PumpUntil([&] { return !alerts_.Texts().empty(); }));
    Settle();
    ASSERT_EQ(alerts_.Texts().size(), 1u);
    EXPECT_NE(alerts_.Texts()[0].find("the certificate is self-signed (SHA-256 fingerprint "), std::string::npos)
        << alerts_.Texts()[0];
    EXPECT_EQ(Stored(name).TrustedFingerprint().empty(), answer == 0) << "answer " << answer;
  }
  std::string trusted = Stored(name).TrustedFingerprint();
  // A SHA-256 digest has 32 bytes: 64 hexadecimal digits and 31 separators between the pairs make
  // 95 characters.
  ASSERT_EQ(trusted.size(), 95u) << "trusted at the second answer";
  // What is stored must be the very fingerprint the user was shown.
  EXPECT_NE(alerts_.Texts()[0].find(trusted), std::string::npos);
  std::filesystem::remove_all(folder);
}
