#include <unistd.h>
#include "kit/messaging/RemoteMessenger.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(RemoteMessengerTest, NobodyListeningCostsNoWait) {
  BRemoteMessenger messenger("application/x-vnd.Parchlet-test-nobody");
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(messenger.IsValid());
  EXPECT_NE(messenger.SendMessage(BMessage(1)), B_OK);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(RemoteMessengerTest, AListenerReceivesEachMessageWhole) {
  const std::string signature = "application/x-vnd.Parchlet-test-" + std::to_string(::getpid());
  BRemoteListener listener(signature);
  ASSERT_EQ(listener.InitCheck(), B_OK);
  BRemoteMessenger messenger(signature);
  ASSERT_TRUE(messenger.IsValid());

  BMessage line(3);
  line.AddString("DCProgram", "Zephal");
  line.AddString("DCMessage", std::string(5000, 'x'));
  ASSERT_EQ(messenger.SendMessage(line), B_OK);

  BMessage received;
  ASSERT_EQ(listener.Receive(&received, 2000), B_OK);
  EXPECT_EQ(received.what, 3u);
  EXPECT_EQ(received.GetString("DCMessage").size(), 5000u);
  EXPECT_EQ(listener.Receive(&received, 10), B_TIMED_OUT);
}
