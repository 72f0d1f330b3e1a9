// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/score/ScoreRules.h"

#include <algorithm>
#include <climits>

#include "datetime/CalendarMath.h"
#include "store/ArticleHeader.h"
#include "store/Identities.h"

namespace {

// Parses the score file into sections of rules and two levels, and picks the rules for a group.
// Parse hands each line to ReadLine, which passes it to ReadSection, ReadLevel or ParseRule;
// ParseRule runs ReadScore, ReadMatch, ReadPattern and CheckPattern in turn, each filling in part
// of one ScoreRule. Those four return a reason on failure and nothing on success. A line that
// fails becomes a Problem and reading goes on; CheckLevels runs last, once both levels are known.
constexpr int64 kDay = 86400;
constexpr const char* kMatches = "contains, is, word, regex, < or >; ! in front turns it round";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The first word of *rest, which keeps what follows it.
std::string_view NextWord(std::string_view* rest) {
  // The words are views into the caller's text, not copies, so they last only as long as that text
  // does.
  std::string_view text = Trim(*rest);
  size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  *rest = text.substr(end);
  return text.substr(0, end);
}

// The last word of *rest, which keeps what comes before it.
std::string_view LastWord(std::string_view* rest) {
  std::string_view text = Trim(*rest);
  size_t start = text.size();
  while (start > 0 && !IsBlank(text[start - 1])) --start;
  *rest = text.substr(0, start);
  return text.substr(start);
}

bool Same(std::string_view a, std::string_view b) { return ArticleHeader::SameName(a, b); }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A whole number with an optional sign that fits in `lowest`..`highest`.
std::optional<int64> WholeNumber(std::string_view text, int64 lowest = INT64_MIN, int64 highest = INT64_MAX) {
  bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  // Eighteen digits always fit in an int64, so the loop below can't overflow. Leading zeros count
  // towards the eighteen.
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64 value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

// "2026-12-31": the first second after that day, in UTC.
std::optional<int64> DayAfter(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  std::optional<int64> year = WholeNumber(text.substr(0, 4), 1970, 9999);
  std::optional<int64> month = WholeNumber(text.substr(5, 2), 1, 12);
  std::optional<int64> day = WholeNumber(text.substr(8, 2), 1, 31);
  // WholeNumber accepts a plus sign, so "2026-+5-01" would otherwise pass as May; a minus already
  // fails the lower bounds.
  if (!year || !month || !day || text[0] == '+' || text[5] == '+' || text[8] == '+') return std::nullopt;
  if (*day > calendar_math::MonthLength(*year, *month)) return std::nullopt;
  int64 days = calendar_math::Julian(*year, *month, *day) - calendar_math::Julian(1970, 1, 1);
  // "1970-01-01" is day 0 and gives 86400, the first second of 2 January, so the rule still
  // applies throughout the day named.
  return (days + 1) * kDay;
}

// Printable ASCII but the colon, as a header's name is.
bool IsHeaderName(std::string_view name) {
  if (name.empty()) return false;
  // Bytes from 0x80 up fail one of these tests whether char is signed (below the blank) or
  // unsigned (above "~").
  for (char c : name)
    if (c <= ' ' || c > '~' || c == ':') return false;
  return true;
}

struct MatchName {
  const char* word;
  ScoreRule::Match match;
};
constexpr MatchName kMatchNames[] = {
    {"contains", ScoreRule::Match::kContains}, {"is", ScoreRule::Match::kIs},
    {"word", ScoreRule::Match::kWord},         {"regex", ScoreRule::Match::kRegex},
    {"<", ScoreRule::Match::kLess},            {">", ScoreRule::Match::kMore},
};

// kIs is left out because it works on numbers as well; CheckPattern refuses the matches listed
// here on a number field.
bool IsTextMatch(ScoreRule::Match match) {
  return match == ScoreRule::Match::kContains || match == ScoreRule::Match::kWord ||
         match == ScoreRule::Match::kRegex;
}

// "+N", "-N" or "=N" (N with a sign of its own after "=").
std::optional<std::string> ReadScore(std::string_view word, ScoreRule* rule) {
  // Made before "=" is cut off the word, so that the message quotes it as typed.
  std::string reason = "a rule starts with its score (+N, -N or =N), not " + Quoted(word);
  if (word.empty() || (word.front() != '+' && word.front() != '-' && word.front() != '=')) return reason;
  rule->change = word.front() == '=' ? ScoreRule::Change::kSet : ScoreRule::Change::kAdd;
  if (word.front() == '=') word.remove_prefix(1);
  // After "+" or "-" the sign is still on the word, so "-100" reads as -100; after "=" the number
  // may bring its own, as in "=-5". Only one sign is taken off, so "+-5" is refused.
  std::optional<int64> value = WholeNumber(word, INT32_MIN + 1, INT32_MAX);
  if (!value) return reason + " (a whole number from -2147483647 to 2147483647)";
  rule->value = int32(*value);
  return std::nullopt;
}

std::optional<std::string> ReadMatch(std::string_view word, ScoreRule* rule) {
  std::string reason = word.empty() ? "a match is needed after " + rule->field + " (" + kMatches + ")"
                                    : "unknown match " + Quoted(word) + " (" + kMatches + ")";
  // A lone "!" leaves an empty word, which is none of the names, and ends as an unknown match.
  rule->negated = !word.empty() && word.front() == '!';
  if (rule->negated) word.remove_prefix(1);
  for (const MatchName& name : kMatchNames)
    if (Same(word, name.word)) {
      rule->match = name.match;
      return std::nullopt;
    }
  return reason;
}

// The text after the match, and a last "until DATE".
std::optional<std::string> ReadPattern(std::string_view rest, std::string_view match, ScoreRule* rule) {
  std::string_view before = rest;
  std::string_view date = LastWord(&before);
  std::string_view until = LastWord(&before);
  // Read from the end: `foo until 2026-12-31` leaves `foo` as the pattern. With nothing in front,
  // "until 2026-12-31" is itself the pattern and no end date is set.
  if (Same(until, "until") && !Trim(before).empty()) {
    rule->until = DayAfter(date);
    if (!rule->until) return Quoted(date) + " is no date (YYYY-MM-DD) to end the rule with";
    rest = before;
  }
  rest = Trim(rest);
  // Just the outer pair goes, which lets a pattern keep blanks at its ends. `""` is an empty
  // pattern and accepted, while no text at all is an error; a single `"` is an ordinary pattern.
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
  else if (rest.empty()) return "no text to match after " + Quoted(match);
  rule->pattern = std::string(rest);
  return std::nullopt;
}

std::optional<std::string> CheckPattern(ScoreRule* rule) {
  bool numbers = ScoreRules::IsNumberField(rule->field);
  if (numbers && IsTextMatch(rule->match))
    return rule->field + " is a number: compare it with <, > or is";
  if (!numbers && (rule->match == ScoreRule::Match::kLess || rule->match == ScoreRule::Match::kMore))
    return "< and > compare numbers: Lines, Bytes or Age, not " + rule->field;
  if (numbers) {
    // The text pattern stays as it was, but GroupScorer compares number fields with `number`, so
    // it has to be set here for `is` as well as for < and >.
    std::optional<int64> number = WholeNumber(rule->pattern);
    if (!number) return Quoted(rule->pattern) + " is no whole number";
    rule->number = *number;
  }
  if (rule->match == ScoreRule::Match::kRegex) {
    std::string error;
    // Compiling while parsing ties a bad expression to its line, and scorers share the result
    // instead of compiling it again.
    rule->regex = RegexPattern::Compile(rule->pattern, &error);
    if (!rule->regex) return "the regular expression does not compile: " + error;
  }
  return std::nullopt;
}

}  // namespace

// These names must stay in step with those GroupScorer::Compile turns into numeric sources: one
// missing here would be checked as text but scored as a number.
bool ScoreRules::IsNumberField(std::string_view field) {
  return Same(field, "Lines") || Same(field, "Bytes") || Same(field, "Age");
}

// Each step takes its words off the front of `rest`, so the calls must follow the order of the
// line: score, field, match, pattern. The first that fails ends the parse, and its reason is
// returned in place of the rule.
std::variant<ScoreRule, std::string> ScoreRules::ParseRule(std::string_view text, int32 line) {
  ScoreRule rule;
  rule.line = line;
  // GroupScorer mixes this text into its fingerprint; trimmed, blanks around a line make no
  // difference to it.
  rule.text = std::string(Trim(text));
  std::string_view rest = text;
  if (std::optional<std::string> reason = ReadScore(NextWord(&rest), &rule)) return *reason;
  std::string_view field = NextWord(&rest);
  if (field.empty()) return std::string("a header name is needed after the score");
  if (!IsHeaderName(field)) return Quoted(field) + " is no header name";
  rule.field = std::string(field);
  std::string_view match = NextWord(&rest);
  if (std::optional<std::string> reason = ReadMatch(match, &rule)) return *reason;
  if (std::optional<std::string> reason = ReadPattern(rest, match, &rule)) return *reason;
  if (std::optional<std::string> reason = CheckPattern(&rule)) return *reason;
  return rule;
}

ScoreRules ScoreRules::Parse(std::string_view text) {
  ScoreRules rules;
  int32 number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline takes all that is left, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines and comments are counted too, so the numbers in problems agree with the file as
    // an editor shows it.
    rules.ReadLine(line, ++number);
  }
  rules.CheckLevels();
  return rules;
}

void ScoreRules::ReadLine(std::string_view line, int32 number) {
  line = Trim(line);
  if (line.empty() || line.front() == '#') return;
  if (line.front() == '[') return ReadSection(line, number);
  std::string_view rest = line;
  std::string_view first = NextWord(&rest);
  // Has to come before ParseRule, which would report a level line as a rule without a score.
  if (Same(first, "kill-level") || Same(first, "watch-level")) return ReadLevel(first, Trim(rest), number);
  std::variant<ScoreRule, std::string> rule = ParseRule(line, number);
  if (std::string* reason = std::get_if<std::string>(&rule)) {
    problems_.push_back({number, *reason});
    return;
  }
  // Rules above the first section are for every group.
  if (sections_.empty()) sections_.push_back({0, {"*"}, {}});
  sections_.back().rules.push_back(std::move(std::get<ScoreRule>(rule)));
}

// A section that can't be read still begins: its rules must not fall to
// the groups of the section above it.
void ScoreRules::ReadSection(std::string_view line, int32 number) {
  // While the patterns stay empty, GroupMatches is false for every group, so the rules under a bad
  // heading are parsed and counted but never apply.
  Section section{number, {}, {}};
  if (line.back() != ']') {
    problems_.push_back({number, "a section line ends with \"]\"; its rules are left out"});
  } else {
    // The line starts with "[" and ends with "]", so it has at least two characters and the
    // subtraction can't wrap.
    std::string_view inside = line.substr(1, line.size() - 2);
    std::string word;
    // The comma added at the end flushes the last word: "a.*, !a.b" gives "a.*" and "!a.b".
    // Separators in a row add no empty patterns.
    for (char c : std::string(inside) + ',') {
      if (c != ',' && !IsBlank(c)) {
        word += c;
      } else if (!word.empty()) {
        section.patterns.push_back(word);
        word.clear();
      }
    }
    if (section.patterns.empty()) problems_.push_back({number, "the section names no group; its rules are left out"});
  }
  sections_.push_back(std::move(section));
}

void ScoreRules::ReadLevel(std::string_view name, std::string_view value, int32 number) {
  bool begun = std::any_of(sections_.begin(), sections_.end(), [](const Section& s) { return s.line > 0; });
  if (begun) {
    problems_.push_back({number, std::string(name) + " goes above the first section"});
    return;
  }
  std::optional<int64> level = WholeNumber(value, INT32_MIN + 1, INT32_MAX);
  if (!level) {
    problems_.push_back({number, std::string(name) + " needs a whole number, not " + Quoted(value)});
    return;
  }
  (Same(name, "kill-level") ? killLevel_ : watchLevel_) = int32(*level);
  // With two level lines this is the later one, the line CheckLevels blames when the pair does not
  // fit.
  levelLine_ = number;
}

void ScoreRules::CheckLevels() {
  // Equal levels are refused as well: IsKilled and IsWatched both include their level, so a score
  // right on it would be killed and watched at once.
  if (killLevel_ < watchLevel_) return;
  problems_.push_back({levelLine_, "the kill level (" + std::to_string(killLevel_) + ") must be below the watch level (" +
                                       std::to_string(watchLevel_) + "); both stay at " +
                                       std::to_string(kDefaultKillLevel) + " and " + std::to_string(kDefaultWatchLevel)});
  killLevel_ = kDefaultKillLevel;
  watchLevel_ = kDefaultWatchLevel;
}

// Counts the rules of all sections, expired ones included, whereas GroupScorer counts those that
// apply to its group.
size_t ScoreRules::RuleCount() const {
  size_t count = 0;
  for (const Section& section : sections_) count += section.rules.size();
  return count;
}

// Rules come in file order, which GroupScorer needs to let the last matching "=N" win. The
// pointers lead into sections_, so they hold only while this object lives and is not changed.
std::vector<const ScoreRule*> ScoreRules::RulesFor(std::string_view group, int64 now) const {
  std::vector<const ScoreRule*> rules;
  for (const Section& section : sections_) {
    if (!GroupMatches(section.patterns, group)) continue;
    for (const ScoreRule& rule : section.rules)
      if (rule.AppliesAt(now)) rules.push_back(&rule);
  }
  return rules;
}

bool ScoreRules::GroupMatches(const std::vector<std::string>& patterns, std::string_view group) {
  bool matches = false;
  for (const std::string& pattern : patterns) {
    bool exclude = !pattern.empty() && pattern.front() == '!';
    // Each pattern that matches overrides the ones before it, so the last decides: where both
    // match the group, "a.*, !a.b" leaves it out and "!a.b, a.*" takes it in. A list of exclusions
    // alone matches nothing.
    if (identities::MatchesPattern(pattern.substr(exclude ? 1 : 0), std::string(group))) matches = !exclude;
  }
  return matches;
}
