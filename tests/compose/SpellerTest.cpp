// SPDX-License-Identifier: GPL-3.0-or-later
// Spell checking through Enchant: a dictionary of the tests' own (so that
// no result depends on the machine's), the system's en_US where it is
// installed, and the lines of an article that are checked at all.
#include "compose/Speller.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/TestDictionary.h"

namespace {

constexpr const char* kTestLanguage = test_dictionary::kLanguage;

class SpellerTest : public ::testing::Test {
 protected:
  // The speller of the test dictionary.
  std::unique_ptr<Speller> TestSpeller() {
    std::string why;
    std::unique_ptr<Speller> speller = Speller::Open(kTestLanguage, &why);
    if (!speller) ADD_FAILURE() << why;
    return speller;
  }
};

// Where Enchant or its Hunspell provider is missing, the test is skipped,
// saying why.
#define SKIP_WITHOUT_ENCHANT()                                                              \
  do {                                                                                      \
    std::string why;                                                                        \
    if (!Speller::Open(kTestLanguage, &why)) GTEST_SKIP() << "no spell checking here: " << why; \
  } while (false)

TEST_F(SpellerTest, TheDictionarySaysWhichWordsAreRight) {
  SKIP_WITHOUT_ENCHANT();
  std::unique_ptr<Speller> speller = TestSpeller();
  ASSERT_TRUE(speller);
  EXPECT_EQ(speller->Language(), kTestLanguage);
  for (const char* word : {"hello", "world", "Hello", "Zoë"}) EXPECT_TRUE(speller->IsCorrect(word)) << word;
  for (const char* word : {"helo", "wrld", "Zoe"}) EXPECT_FALSE(speller->IsCorrect(word)) << word;
  std::vector<std::string> better = speller->Suggestions("helo");
  EXPECT_NE(std::find(better.begin(), better.end(), "hello"), better.end());
}

TEST_F(SpellerTest, AWordAddedStaysRightForLaterSpellers) {
  SKIP_WITHOUT_ENCHANT();
  std::unique_ptr<Speller> speller = TestSpeller();
  ASSERT_TRUE(speller);
  EXPECT_FALSE(speller->IsCorrect("Parchlet"));
  speller->AddToDictionary("Parchlet");
  EXPECT_TRUE(speller->IsCorrect("Parchlet"));
  speller.reset();
  EXPECT_TRUE(TestSpeller()->IsCorrect("Parchlet"));
}

TEST_F(SpellerTest, ALanguageWithoutADictionarySaysSo) {
  SKIP_WITHOUT_ENCHANT();
  std::string why;
  EXPECT_FALSE(Speller::Open("zz_NONE", &why));
  EXPECT_EQ(why, "Spelling is not checked: there is no dictionary for zz_NONE (install hunspell-zz-none)");
}

TEST_F(SpellerTest, TheSystemsEnglishDictionaryWhereItIsInstalled) {
  std::string why;
  std::unique_ptr<Speller> speller = Speller::Open("en_US", &why);
  if (!speller) GTEST_SKIP() << why;
  EXPECT_TRUE(speller->IsCorrect("the"));
  EXPECT_FALSE(speller->IsCorrect("teh"));
  std::vector<std::string> better = speller->Suggestions("teh");
  EXPECT_NE(std::find(better.begin(), better.end(), "the"), better.end());
}

// Quoted lines and the signature are others' words, or not words at all.
TEST(SpellerLines, QuotedLinesAndTheSignatureAreNotChecked) {
  const std::pair<const char*, bool> lines[] = {
      {"Ann wrote:", true}, {"> a quote", false}, {">> deeper", false}, {"", true},
      {"My answer.", true}, {" > not a quote", true}, {"-- ", false}, {"Ann", false},
      {"http://example.net", false}, {"", false},
  };
  int state = 0;
  for (const auto& [line, checked] : lines) EXPECT_EQ(Speller::ChecksLine(line, &state), checked) << line;
  state = 0;
  EXPECT_TRUE(Speller::ChecksLine("--", &state));
  EXPECT_TRUE(Speller::ChecksLine("-- x", &state));
  EXPECT_TRUE(Speller::ChecksLine("after", &state));
}

}  // namespace
