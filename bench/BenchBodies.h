// SPDX-License-Identifier: GPL-3.0-or-later
// The body every benchmark article carries: a quoted line and forty of text,
// so that the body rows of the benchmarks compare the same bytes.
#pragma once

#include <string>

inline std::string BodyOf(int number) {
  std::string body = "> Quoted line of the article this answers, number " + std::to_string(number) + ".\n";
  for (int line = 1; line <= 40; ++line)
    body += "Body line " + std::to_string(line) + " of benchmark article " + std::to_string(number) + ", some words.\n";
  return body;
}
