// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/messaging/Message.h"

#include <gtest/gtest.h>

// Checks a message as a container of typed, named values: adding and finding, replacing, copying,
// and turning into bytes and back. Each test builds its own messages, so no state passes between
// them. Values are read back both through Find calls, which return a status and fill an output,
// and through Get calls, which return the value itself.
TEST(MessageTest, FieldsAreTypedAndFoundByName) {
  BMessage message(1);
  ASSERT_EQ(message.AddString("server", "news.example.net"), B_OK);
  ASSERT_EQ(message.AddInt32("msgnumber", 976), B_OK);

  std::string server;
  int32 number = 0;
  EXPECT_EQ(message.FindString("server", &server), B_OK);
  EXPECT_EQ(server, "news.example.net");
  EXPECT_EQ(message.FindInt32("msgnumber", &number), B_OK);
  EXPECT_EQ(number, 976);

  // The wrong type or a missing name reports a status and leaves the output alone.
  std::string untouched = "kept";
  EXPECT_EQ(message.FindString("msgnumber", &untouched), B_BAD_TYPE);
  EXPECT_EQ(message.FindString("group", &untouched), B_NAME_NOT_FOUND);
  EXPECT_EQ(untouched, "kept");
  EXPECT_EQ(message.AddInt32("server", 5), B_BAD_TYPE);
}

TEST(MessageTest, ReplaceChangesOnlyAnExistingValue) {
  BMessage status(10);
  EXPECT_EQ(status.ReplaceString("status", "Idle"), B_NAME_NOT_FOUND);
  status.AddString("status", "Connecting to server a");
  EXPECT_EQ(status.ReplaceString("status", "Idle"), B_OK);
  EXPECT_EQ(status.GetString("status"), "Idle");
  // Index 1 asks for a second value under a name that holds one, so the name is found but the
  // position is not.
  EXPECT_EQ(status.ReplaceString("status", "x", 1), B_BAD_VALUE);
}

TEST(MessageTest, CopiesAreIndependent) {
  BMessage original(4);
  original.AddString("group", "comp.lang.c");
  BMessage copy = original;
  original.ReplaceString("group", "alt.test");
  EXPECT_EQ(copy.GetString("group"), "comp.lang.c");
}

TEST(MessageTest, FlattenRoundTripsAndRejectsDamage) {
  BMessage line(3);
  line.AddString("DCProgram", "Zephal");
  // The length 8 counts "with", the NUL and "nul"; without it the string would end at the NUL.
  line.AddString("DCMessage", std::string("with\0nul", 8));
  line.AddInt32("n", -7);
  line.AddBool("b", true);

  BMessage back;
  ASSERT_EQ(back.Unflatten(line.Flatten()), B_OK);
  EXPECT_EQ(back.what, 3u);
  EXPECT_EQ(back.GetString("DCMessage"), std::string("with\0nul", 8));
  EXPECT_EQ(back.GetInt32("n"), -7);

  std::string cut = line.Flatten();
  cut.resize(cut.size() - 3);
  // back still holds the message read above, which gives the failed call something to preserve.
  EXPECT_EQ(back.Unflatten(cut), B_BAD_VALUE);
  EXPECT_EQ(back.GetString("DCProgram"), "Zephal");  // unchanged on failure
}

TEST(MessageTest, FourCharacterCodesPutTheFirstCharacterHighest) {
  EXPECT_EQ(FourCC("adds"), 0x61646473u);
  EXPECT_EQ(FourCC("pref"), 0x70726566u);
}
