/*
 * Loads a small module built for the tests and asks it for its table of calls. A table is handed
 * over when file, symbol and version all fit; otherwise the result is null and the error text says
 * why. The last test changes the process's current folder, so it has to change it back before it
 * can fail on the result.
 */
#include "kit/modules/Module.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/kit/modules/TestModule.h"

namespace {

TEST(ModuleTest, ATableOfTheSameVersionIsCalled) {
  std::string error;
  const TestCalls* calls =
      module::Calls<TestCalls>("parchlet-test-module.so", "parchlet_test_calls", kTestCallsVersion, &error);
  ASSERT_NE(calls, nullptr) << error;
  EXPECT_EQ(calls->twice(21), 42);
}

TEST(ModuleTest, WhatCannotBeUsedIsRefusedWithTheReason) {
  // Each row gets one thing wrong: version 4 against the table's 3, an unknown symbol, or a
  // missing file. The reason is a piece of text that the error must contain.
  struct Case {
    const char* file;
    const char* symbol;
    unsigned version;
    const char* reason;
  } cases[] = {
      {"parchlet-test-module.so", "parchlet_test_calls", kTestCallsVersion + 1, "another version"},
      {"parchlet-test-module.so", "parchlet_no_calls", kTestCallsVersion, "has no parchlet_no_calls"},
      {"parchlet-missing.so", "parchlet_test_calls", kTestCallsVersion, "parchlet-missing.so"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(module::Calls<TestCalls>(c.file, c.symbol, c.version, &error), nullptr) << c.file << " " << c.symbol;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// A module is looked for where the program's modules are, never by its
// name alone: a copy in the current folder is not loaded.
TEST(ModuleTest, ACopyInTheCurrentFolderIsNotLoaded) {
  char folder[] = "/tmp/parchlet-module-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string copy = std::string(folder) + "/parchlet-elsewhere.so";
  ASSERT_EQ(std::system(("cp " PARCHLET_TEST_MODULE_PATH " " + copy).c_str()), 0);
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(folder), 0);
  std::string error;
  void* entry = module::Entry("parchlet-elsewhere.so", "parchlet_test_calls", &error);
  // Going back comes before the clean-up and the check, so that later tests run in the folder they
  // expect.
  ASSERT_EQ(chdir(here), 0);
  std::remove(copy.c_str());
  rmdir(folder);
  EXPECT_EQ(entry, nullptr);
}

}  // namespace
