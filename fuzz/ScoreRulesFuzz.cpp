// SPDX-License-Identifier: GPL-3.0-or-later
// A score file is written by hand, or by anything the user runs: whatever
// it holds, reading it ends with every problem on a line of the file, each
// rule it keeps reads back alone as the same rule, and scoring an article
// with them ends (a runaway expression included).
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "store/NewArticle.h"
#include "store/score/GroupScorer.h"
#include "store/score/ScoreRules.h"

namespace {
constexpr char kHeader[] =
    "Subject: =?UTF-8?Q?Caf=C3=A9?= and more\n"
    "From: Ann <ann@example.net>\n"
    "Date: Mon, 21 Dec 2026 10:00:00 +0000\n"
    "Message-ID: <a@example.net>\n"
    "References: <r@example.net>\n"
    "Lines: 12\n"
    "Xref: news.example misc.test:7\n";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ScoreRules rules = ScoreRules::Parse(text);
  int32 lines = 1;
  for (char c : text) lines += c == '\n';
  for (const ScoreRules::Problem& problem : rules.Problems()) {
    FUZZ_CHECK(problem.line >= 1 && problem.line <= lines);
    FUZZ_CHECK(!problem.reason.empty());
  }
  FUZZ_CHECK(rules.KillLevel() < rules.WatchLevel());
  for (const ScoreRules::Section& section : rules.Sections())
    for (const ScoreRule& rule : section.rules) {
      FUZZ_CHECK(rule.line >= 1 && rule.line <= lines);
      std::variant<ScoreRule, std::string> again = ScoreRules::ParseRule(rule.text, rule.line);
      FUZZ_CHECK(std::holds_alternative<ScoreRule>(again));
      FUZZ_CHECK(std::get<ScoreRule>(again).pattern == rule.pattern);
      FUZZ_CHECK(std::get<ScoreRule>(again).value == rule.value);
    }
  for (const char* group : {"misc.test", "comp.lang.c"}) {
    GroupScorer scorer(rules, group, 1798718400);
    NewArticle article(group, 7, "a@example.net", kHeader, 1798718400, &scorer, 2048);
    FUZZ_CHECK(article.Killed() == scorer.IsKilled(article.Score()));
  }
  return 0;
}
