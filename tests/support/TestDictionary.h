// SPDX-License-Identifier: GPL-3.0-or-later
// A Hunspell dictionary of the tests' own, so that no spelling result
// depends on the dictionaries of the machine: a few words in the language
// kTestLanguage, in a folder that Enchant is pointed at (ENCHANT_CONFIG_DIR)
// for the whole test program. Enchant reads that folder once per process,
// so it is installed before the first test (a gtest environment) by
// including this header.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace test_dictionary {

inline constexpr const char* kLanguage = "xx_PARCHLET";
// Its words: "hello", "world", "news", "reader", "Zoë".

class Environment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

 private:
  std::string folder_;
};

inline ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace test_dictionary
