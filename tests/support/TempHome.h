// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh home per test (tools/innsite/TempHome.h, which the demo runs
// too), and a test base with its own home.
#pragma once

#include <gtest/gtest.h>

#include "tools/innsite/TempHome.h"

// A test base with its own home; each test gets a new one.
class TempHomeTest : public ::testing::Test {
 protected:
  const std::string& Home() const { return home_.Home(); }
  const std::string& ConfigHome() const { return home_.ConfigHome(); }
  const std::string& CacheHome() const { return home_.CacheHome(); }
  const std::string& DataHome() const { return home_.DataHome(); }

  TempHome home_;
};
