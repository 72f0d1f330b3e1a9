/*
 * Provides the module that the loader tests open: its entry function returns a constant table
 * whose one call doubles a number.
 */
#include "kit/modules/Module.h"
#include "tests/kit/modules/TestModule.h"

namespace {
int Twice(int n) { return 2 * n; }
constexpr TestCalls kCalls = {.version = kTestCallsVersion, .twice = Twice};
}  // namespace

PARCHLET_MODULE_ENTRY const TestCalls* parchlet_test_calls() { return &kCalls; }
