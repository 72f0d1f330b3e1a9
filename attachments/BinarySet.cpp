// SPDX-License-Identifier: GPL-3.0-or-later
#include "attachments/BinarySet.h"

#include <strings.h>

#include <map>
#include <tuple>

namespace {

// Groups articles into multi-part files by their subjects alone. ReadPartCounter takes the "(n/m)"
// out of a subject, and what remains, together with author and total, is the key under which
// GatherBinaries collects the parts. Each BinarySet maps part numbers to indexes in the caller's
// article list, so that list must keep its order while the sets are in use. Missing, Lead and
// Label work from that ordered map.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// "n/m" closed by `close` at `at` (just after the opening bracket); the
// numbers and where the counter ends.
std::optional<std::pair<int32, int32>> CounterAt(std::string_view subject, size_t at, char close, size_t* end) {
  // Reads at most six digits and moves `at` past them; a seventh digit makes it fail, so the value
  // fits an int32.
  auto number = [&](int32* value) {
    size_t start = at;
    long long read = 0;
    while (at < subject.size() && IsDigit(subject[at]) && at - start < 6) read = read * 10 + (subject[at++] - '0');
    *value = int32(read);
    return at > start && (at >= subject.size() || !IsDigit(subject[at]));
  };
  int32 part = 0, total = 0;
  if (!number(&part) || at >= subject.size() || subject[at++] != '/' || !number(&total)) return std::nullopt;
  // No blanks are allowed inside: "(3/12)" is a counter, "(3/12 )" is not.
  if (at >= subject.size() || subject[at] != close) return std::nullopt;
  *end = at + 1;
  return std::make_pair(part, total);
}

std::string NameOf(const std::string& rest) {
  // A quoted name wins; empty quotes are ignored.
  size_t open = rest.find('"');
  size_t close = open == std::string::npos ? std::string::npos : rest.find('"', open + 1);
  if (close != std::string::npos && close > open + 1) return rest.substr(open + 1, close - open - 1);
  std::string name = rest;
  // Repeats until no tail is left: "movie.avi - yEnc" loses " yEnc", then " -", and gives
  // "movie.avi".
  for (bool cut = true; cut;) {
    cut = false;
    for (std::string_view tail : {" yEnc", " -"}) {
      if (name.size() >= tail.size() && strcasecmp(name.c_str() + name.size() - tail.size(), std::string(tail).c_str()) == 0) {
        name = Trimmed(name.substr(0, name.size() - tail.size()));
        cut = true;
      }
    }
  }
  return name.empty() ? rest : name;
}

}  // namespace

std::optional<PartCounter> ReadPartCounter(std::string_view subject) {
  if (subject.size() >= 3 && strncasecmp(subject.data(), "re:", 3) == 0) return std::nullopt;
  // Searches from the end, so in "[2/5] photo.jpg (3/12)" the part is 3 of 12 and "[2/5]" stays in
  // the rest.
  for (size_t at = subject.size(); at-- > 0;) {
    char open = subject[at];
    if (open != '(' && open != '[') continue;
    size_t end = 0;
    std::optional<std::pair<int32, int32>> counter = CounterAt(subject, at + 1, open == '(' ? ')' : ']', &end);
    if (!counter) continue;
    auto [part, total] = *counter;
    // The last well-formed counter decides: with "(1/1)" or "(0/12)" the search does not go on to
    // an earlier one.
    if (total < 2 || part < 1 || part > total) return std::nullopt;
    std::string before = Trimmed(subject.substr(0, at)), after = Trimmed(subject.substr(end));
    std::string rest = before.empty() || after.empty() ? before + after : before + " " + after;
    return PartCounter{part, total, rest};
  }
  return std::nullopt;
}

std::vector<int32> BinarySet::Missing(size_t limit) const {
  std::vector<int32> missing;
  int32 expected = 1;
  auto note = [&](int32 upTo) {
    for (; expected < upTo && missing.size() < limit; ++expected) missing.push_back(expected);
  };
  // The map is in order of part number, so each gap lies between `expected` and the next part.
  // With 2 and 4 of 5 present this notes 1, then 3, and the last call notes 5.
  for (const auto& [part, article] : parts) {
    note(part);
    expected = part + 1;
  }
  note(total + 1);
  return missing;
}

size_t BinarySet::Lead() const { return parts.empty() ? kMissing : parts.begin()->second; }

// `more`: how many further numbers there are beyond those given.
std::string BinarySet::NumberList(const std::vector<int32>& numbers, size_t more) {
  std::string list;
  for (size_t i = 0; i < numbers.size(); ++i) list += (i ? ", " : "") + std::to_string(numbers[i]);
  if (more > 0) list += ", …";
  return list;
}

std::string BinarySet::Label() const {
  constexpr size_t kShown = 10;
  std::string label = name + " — " + std::to_string(Present()) + " of " + std::to_string(Total()) + " parts";
  std::vector<int32> missing = Missing(kShown);
  // With 20 parts absent, 10 are listed and the other 10 become the ellipsis.
  size_t more = size_t(total - Present()) - missing.size();
  if (!missing.empty()) label += ", missing " + NumberList(missing, more);
  return label;
}

std::vector<BinarySet> GatherBinaries(const std::vector<BinaryCandidate>& articles) {
  std::vector<BinarySet> sets;
  std::map<std::tuple<std::string, std::string, int32>, size_t> byKey;
  for (size_t i = 0; i < articles.size(); ++i) {
    std::optional<PartCounter> counter = ReadPartCounter(articles[i].subject);
    if (!counter) continue;
    auto key = std::make_tuple(counter->rest, std::string(articles[i].author), counter->total);
    // The index given is the one a new set will get from the push_back below. Indexes stay valid
    // when the vector grows; pointers would not.
    auto [place, added] = byKey.try_emplace(key, sets.size());
    if (added) {
      BinarySet set;
      set.name = NameOf(counter->rest);
      set.rest = counter->rest;
      set.author = std::string(articles[i].author);
      set.total = counter->total;
      sets.push_back(std::move(set));
    }
    // When a part was posted twice, the first article in the list is kept.
    sets[place->second].parts.try_emplace(counter->part, i);
  }
  return sets;
}
