// The table of the tests' module.
#pragma once

struct TestCalls {
  unsigned version;
  int (*twice)(int);
};

inline constexpr unsigned kTestCallsVersion = 3;
