// SPDX-License-Identifier: GPL-3.0-or-later
// The keyring seam: against gnome-keyring in a private session for what it
// stores, and without a bus (or with one that leads nowhere) for the
// answer "not available".
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "kit/security/SecretStore.h"
#include "tests/support/PrivateKeyring.h"
#include "tests/support/TempHome.h"

namespace {

// Exercises SecretStore from two sides: storing, finding, replacing and removing entries in a
// working keyring, and answering kNotAvailable when no keyring can be reached. The keyring tests
// share one store per test and remove both attribute sets afterwards, so the next test starts
// without them. The tests without a bus point DBUS_SESSION_BUS_ADDRESS somewhere useless before
// they create a store. SilentBus covers the last case, a bus that accepts connections but never
// replies.
const SecretStore::Attributes kNews{{"server", "news.example.net"}, {"port", "119"}};
// Differs from kNews in the port alone, so a lookup that ignored one attribute would mix up the
// two entries.
const SecretStore::Attributes kOtherPort{{"server", "news.example.net"}, {"port", "1119"}};

class SecretStoreKeyringTest : public TempHomeTest {
 protected:
  void SetUp() override {
    // An empty string means the keyring can be used. A skip in SetUp keeps the test body from
    // running.
    if (std::string why = PrivateKeyringMissing(); !why.empty()) GTEST_SKIP() << why;
  }
  // Runs after a failed test too. The results are ignored because kNotFound is normal for an entry
  // the test never stored or has removed itself.
  void TearDown() override {
    store_.Remove(kNews);
    store_.Remove(kOtherPort);
  }

  SecretStore store_{"net.parchlet.Test"};
};

}  // namespace

TEST_F(SecretStoreKeyringTest, StoresFindsReplacesAndRemoves) {
  std::string secret;
  EXPECT_EQ(store_.Lookup(kNews, &secret), SecretResult::kNotFound);
  ASSERT_EQ(store_.Store(kNews, "Test login", "right horse"), SecretResult::kOk);
  ASSERT_EQ(store_.Lookup(kNews, &secret), SecretResult::kOk);
  EXPECT_EQ(secret, "right horse");

  // The same attributes again must replace the secret and not add a second entry. The single
  // Remove below checks this too: a leftover entry would still be found.
  ASSERT_EQ(store_.Store(kNews, "Test login", "battery staple"), SecretResult::kOk);
  ASSERT_EQ(store_.Lookup(kNews, &secret), SecretResult::kOk);
  EXPECT_EQ(secret, "battery staple");

  EXPECT_EQ(store_.Remove(kNews), SecretResult::kOk);
  EXPECT_EQ(store_.Lookup(kNews, &secret), SecretResult::kNotFound);
  EXPECT_EQ(store_.Remove(kNews), SecretResult::kNotFound);
}

TEST_F(SecretStoreKeyringTest, EntriesAreKeptApartByEveryAttributeAndBySchema) {
  ASSERT_EQ(store_.Store(kNews, "Test login", "port 119"), SecretResult::kOk);
  ASSERT_EQ(store_.Store(kOtherPort, "Test login", "port 1119"), SecretResult::kOk);
  std::string secret;
  ASSERT_EQ(store_.Lookup(kOtherPort, &secret), SecretResult::kOk);
  EXPECT_EQ(secret, "port 1119");
  // Equal attributes under another schema name are a different entry.
  EXPECT_EQ(SecretStore("net.parchlet.OtherTest").Lookup(kNews, &secret), SecretResult::kNotFound);
  ASSERT_EQ(store_.Remove(kOtherPort), SecretResult::kOk);
  ASSERT_EQ(store_.Lookup(kNews, &secret), SecretResult::kOk);
  EXPECT_EQ(secret, "port 119");
}

TEST_F(SecretStoreKeyringTest, TheEntryIsWhatOtherKeyringToolsSee) {
  ASSERT_EQ(store_.Store(kNews, "Test login for news.example.net", "right horse"), SecretResult::kOk);
  // Looks the entry up by its attributes through a separate program, so the check does not depend
  // on SecretStore reading back its own format.
  std::optional<std::string> seen = SecretTool({"lookup", "server", "news.example.net", "port", "119"});
  if (!seen) GTEST_SKIP() << "secret-tool (Debian: libsecret-tools) is not installed";
  EXPECT_EQ(*seen, "right horse");
}

TEST_F(SecretStoreKeyringTest, AHiddenBusMakesTheKeyringUnavailable) {
  ASSERT_EQ(store_.Store(kNews, "Test login", "right horse"), SecretResult::kOk);
  // The entry is stored before the bus is hidden, so the answer cannot come from a missing entry.
  // The object goes at the end of the test body, ahead of TearDown, which removes the entry.
  HiddenKeyring hidden;
  std::string secret;
  EXPECT_EQ(store_.Lookup(kNews, &secret), SecretResult::kNotAvailable);
  EXPECT_EQ(secret, "");
}

// Each runs in a process of its own (ctest), so no bus is open yet.
struct UnreachableBus {
  const char* name;
  const char* address;  // nullptr: unset
};

// GoogleTest finds this by argument lookup and shows the name for a parameter; it would otherwise
// print the struct's raw bytes.
void PrintTo(const UnreachableBus& bus, std::ostream* out) { *out << bus.name; }

class SecretStoreWithoutBus : public TempHomeTest, public ::testing::WithParamInterface<UnreachableBus> {};

TEST_P(SecretStoreWithoutBus, AnswersNotAvailable) {
  std::string address = GetParam().address ? GetParam().address : "";
  // The table is built before a test has its temporary home, so HOME is a marker filled in here.
  // The 4 is the marker's length.
  if (address.find("HOME") != std::string::npos) address.replace(address.find("HOME"), 4, Home());
  if (GetParam().address)
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // Created after the environment is changed, so its first contact with a bus uses the new
  // address.
  SecretStore store("net.parchlet.Test");
  std::string secret;
  EXPECT_EQ(store.Store(kNews, "Test login", "right horse"), SecretResult::kNotAvailable);
  EXPECT_EQ(store.Lookup(kNews, &secret), SecretResult::kNotAvailable);
  EXPECT_EQ(store.Remove(kNews), SecretResult::kNotAvailable);
  // A failed lookup leaves the caller's string empty.
  EXPECT_EQ(secret, "");
}

INSTANTIATE_TEST_SUITE_P(Buses, SecretStoreWithoutBus,
                         ::testing::Values(UnreachableBus{"Unset", nullptr}, UnreachableBus{"Empty", ""},
                                           UnreachableBus{"NoSuchSocket", "unix:path=HOME/no-bus"},
                                           UnreachableBus{"NotAnAddress", "nonsense"}),
                         [](const ::testing::TestParamInfo<UnreachableBus>& info) { return info.param.name; });

// Each runs in a process of its own: the pause after a time-out lasts
// for the rest of the process.
class SecretStoreWithoutBusTimeOut : public TempHomeTest {};

// A bus that takes the connection and never answers, as a hung one does.
class SilentBus {
 public:
  explicit SilentBus(const std::string& path) : path_(path) {
    // Non-blocking, so the accept in Connections returns at once with an error when no connection
    // is waiting.
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the array holds; the zeroed struct supplies the
    // terminator.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    // Listening is enough for a client's connect to succeed, as the kernel queues it without an
    // accept.
    bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 8) == 0;
  }
  ~SilentBus() {
    close(fd_);
    // Closing a Unix socket leaves its file behind, so it is removed separately.
    unlink(path_.c_str());
  }
  bool Bound() const { return bound_; }
  // The connections made to it so far.
  int Connections() {
    int count = 0;
    // Accepting takes connections off the queue, so a second call counts just those made since the
    // first.
    for (int client; (client = accept(fd_, nullptr, nullptr)) >= 0; ++count) close(client);
    return count;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool bound_ = false;
};

TEST_F(SecretStoreWithoutBusTimeOut, AHungBusEndsAtTheTimeOutAndIsNotAskedAgainForAWhile) {
  SilentBus bus(Home() + "/silent-bus");
  ASSERT_TRUE(bus.Bound());
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + Home() + "/silent-bus").c_str(), 1);
  SecretStore store("net.parchlet.Test", std::chrono::milliseconds(300));
  std::string secret;
  EXPECT_EQ(store.Lookup(kNews, &secret), SecretResult::kNotAvailable);
  EXPECT_EQ(bus.Connections(), 1);
  EXPECT_EQ(store.Store(kNews, "Test login", "right horse"), SecretResult::kNotAvailable);
  // The call above emptied the queue, so zero means that Store gave its answer without contacting
  // the bus again.
  EXPECT_EQ(bus.Connections(), 0);
}
