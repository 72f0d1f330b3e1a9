// SPDX-License-Identifier: GPL-3.0-or-later
// A private INN 2 with one group, subscribed, and a name to post under:
// where the posting tests send what they compose.
#pragma once

#include <string>

#include "compose/OutgoingArticle.h"
#include "prefs/Identity.h"
#include "tests/nntp/HandlerFixture.h"
#include "tests/support/InnServer.h"

class InnPostingTest : public HandlerTest {
 protected:
  InnPostingTest(std::string group, prefs::Identity poster) : group_(std::move(group)), poster_(std::move(poster)) {}

  void SetUp() override {
    HandlerTest::SetUp();
    if (std::string why = InnServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(inn_.Start({.groups = {group_}}), B_OK) << inn_.Error();
    prefs::SavePreferences(poster_);
    Subscribe(group_, inn_.ServerName());
  }

  // Posts the outgoing article file `name` over one connection.
  bool Send(const std::string& name) {
    return RunBatch({Connect(inn_.ServerName()), PostArticle(name), BMessage(DISCONNECT)});
  }

  std::string group_;
  prefs::Identity poster_;
  InnServer inn_;
};
