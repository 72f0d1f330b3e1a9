// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop notifications over D-Bus: what the freedesktop Notifications
// service receives, on a session bus of the test's own (dbus-daemon) with
// a stand-in service on it; and that without a service nothing waits.
#include "kit/interface/DesktopNotifications.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "kit/support/Clock.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/qt/EventPump.h"
#include "tests/support/qt/TestApplication.h"

namespace {

// Starts a dbus-daemon on a socket in a temporary folder, registers a test service on it and
// checks the calls DesktopNotifications makes there. The fixture owns the bus, and a test with a
// service calls Serve() before it builds the client with the bus address. It then waits for
// KnowsCapabilities() before sending, because the capabilities decide whether the body is escaped.
// Service and client share this process, so calls and replies are awaited by pumping events.
constexpr const char* kDaemon = "/usr/bin/dbus-daemon";

// A bus of the test's own, gone with the test.
class PrivateBus {
 public:
  PrivateBus() {
    // mkdtemp writes the folder's name over the X's, so this has to be a writable array. If it
    // fails, folder_ stays empty, which Up() and the destructor check.
    char pattern[] = "/tmp/parchlet-bus-XXXXXX";
    if (!mkdtemp(pattern)) return;
    folder_ = pattern;
    ChildProcess::Options options;
    // With --nofork the daemon stays the direct child, so Kill() reaches the daemon itself.
    options.argv = {kDaemon, "--session", "--nofork", "--nopidfile", "--address=unix:path=" + folder_ + "/bus"};
    options.environment = {"PATH=/usr/bin:/bin"};
    options.outputPath = folder_ + "/daemon.log";
    options.dieWithParent = true;
    if (daemon_.Start(options) != B_OK) return;
    // A started process does not yet have its socket, so this waits up to ten seconds for the
    // file. The constructor reports no failure; callers ask Up() instead.
    PumpUntil([this] { return std::filesystem::exists(folder_ + "/bus"); }, std::chrono::seconds(10));
  }
  ~PrivateBus() {
    // The daemon goes first, because its socket and log are in the folder removed next.
    daemon_.Kill();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  QString Address() const { return QString::fromStdString("unix:path=" + folder_ + "/bus"); }
  bool Up() const { return !folder_.empty() && std::filesystem::exists(folder_ + "/bus"); }

 private:
  std::string folder_;
  ChildProcess daemon_;
};

// The notification service's side: every call it receives, answered.
class StandInService : public QDBusVirtualObject {
 public:
  explicit StandInService(QStringList capabilities) : capabilities_(std::move(capabilities)) {}
  QString introspect(const QString&) const override { return {}; }
  // The call is recorded before it is answered, so the id in a Notify reply counts the call
  // itself: with GetCapabilities as the first call, the first Notify gets 40 + 2 = 42. Returning
  // true tells QtDBus that the message was handled, so it sends no error reply of its own.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    calls.push_back(message);
    if (message.member() == "GetCapabilities") connection.send(message.createReply(QVariant(capabilities_)));
    if (message.member() == "Notify") connection.send(message.createReply(QVariant(uint(40 + calls.size()))));
    return true;
  }
  std::vector<QDBusMessage> Notifies() const {
    std::vector<QDBusMessage> notifies;
    for (const QDBusMessage& call : calls)
      if (call.member() == "Notify") notifies.push_back(call);
    return notifies;
  }
  std::vector<QDBusMessage> calls;

 private:
  QStringList capabilities_;
};

class DesktopNotificationsTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    // bus_ is a member, so its constructor has already tried to start the daemon by now. A missing
    // program skips the test, while an installed one that gave no socket fails it.
    if (access(kDaemon, X_OK) != 0) GTEST_SKIP() << "dbus-daemon is not installed (Debian: dbus)";
    ASSERT_TRUE(bus_.Up()) << "the private bus did not start";
  }
  // The service on the bus, under the name and path the desktop's has.
  QDBusConnection Serve(StandInService* service) {
    // Qt keeps this connection under its name after the returned copy is gone, until TearDown
    // disconnects it. The service object still belongs to the test.
    QDBusConnection connection = QDBusConnection::connectToBus(bus_.Address(), "stand-in");
    EXPECT_TRUE(connection.isConnected());
    EXPECT_TRUE(connection.registerService(DesktopNotifications::kService));
    EXPECT_TRUE(connection.registerVirtualObject(DesktopNotifications::kPath, service));
    return connection;
  }
  void TearDown() override {
    // connectToBus returns an existing connection if the name is already in use, so a name left
    // behind would tie the next test to a bus that is gone.
    QDBusConnection::disconnectFromBus("stand-in");
    QDBusConnection::disconnectFromBus("parchlet-notifications");
    QtTest::TearDown();
  }

  PrivateBus bus_;
};

TEST_F(DesktopNotificationsTest, TheServiceGetsTheNotificationAsTheFreedesktopCallHasIt) {
  StandInService service({"body", "body-markup"});
  Serve(&service);
  DesktopNotifications notifications("Parchlet", "net.parchlet.Parchlet", "net.parchlet.Parchlet", bus_.Address());
  ASSERT_TRUE(PumpUntil([&] { return notifications.KnowsCapabilities(); }));
  notifications.Send({"A watched thread has a new answer", "comp.lang.c: Re: <b>bold</b> & more"});
  ASSERT_TRUE(PumpUntil([&] { return service.Notifies().size() == 1; }));
  // The service numbered the first (42: its second call); the next replaces it.
  ASSERT_TRUE(PumpUntil([&] { return notifications.LastShown() == 42; }));
  // This must come after LastShown() has turned 42: the id to replace is known only once the
  // service's reply has arrived.
  notifications.Send({"Second", "again"});
  ASSERT_TRUE(PumpUntil([&] { return service.Notifies().size() == 2; }));

  QList<QVariant> first = service.Notifies()[0].arguments();
  ASSERT_EQ(first.size(), 8);
  EXPECT_EQ(service.Notifies()[0].interface(), DesktopNotifications::kInterface);
  EXPECT_EQ(service.Notifies()[0].path(), DesktopNotifications::kPath);
  EXPECT_EQ(first[0].toString(), "Parchlet");
  // An id of 0 replaces nothing, as no notification was up yet; the second call passes 42 in this
  // place.
  EXPECT_EQ(first[1].toUInt(), 0u);
  EXPECT_EQ(first[2].toString(), "net.parchlet.Parchlet");
  EXPECT_EQ(first[3].toString(), "A watched thread has a new answer");
  // The body reads markup here: what came from the network is escaped.
  EXPECT_EQ(first[4].toString(), "comp.lang.c: Re: &lt;b&gt;bold&lt;/b&gt; &amp; more");
  EXPECT_TRUE(first[5].toStringList().isEmpty());
  // The hints are a map and arrive as a QDBusArgument still in its marshalled form, so qdbus_cast
  // has to unpack them before a key can be looked up.
  QVariantMap hints = qdbus_cast<QVariantMap>(first[6].value<QDBusArgument>());
  EXPECT_EQ(hints.value("desktop-entry").toString(), "net.parchlet.Parchlet");
  EXPECT_EQ(first[7].toInt(), -1);
  EXPECT_EQ(service.Notifies()[1].arguments()[1].toUInt(), 42u);
}

TEST_F(DesktopNotificationsTest, AServiceWithoutMarkupGetsTheTextAsItIs) {
  StandInService service({"body"});
  Serve(&service);
  DesktopNotifications notifications("Parchlet", "", "", bus_.Address());
  ASSERT_TRUE(PumpUntil([&] { return notifications.KnowsCapabilities(); }));
  notifications.Send({"New articles", "3 new articles in a.b & c.d"});
  ASSERT_TRUE(PumpUntil([&] { return service.Notifies().size() == 1; }));
  // Argument 4 is the body. Without "body-markup" the service shows it literally, so an escaped
  // ampersand would appear to the user as "&amp;".
  EXPECT_EQ(service.Notifies()[0].arguments()[4].toString(), "3 new articles in a.b & c.d");
}

// Nobody serves notifications on this bus: sending returns at once and
// nothing comes of it.
TEST_F(DesktopNotificationsTest, WithoutAServiceNothingWaits) {
  DesktopNotifications notifications("Parchlet", "", "", bus_.Address());
  bigtime_t before = system_time();
  // Sent without waiting for KnowsCapabilities(), as no service is there to answer. system_time()
  // counts microseconds, so the limit below is a tenth of a second.
  notifications.Send({"Nobody", "listens"});
  EXPECT_LT(system_time() - before, 100'000);
  PumpEvents();
}

}  // namespace
