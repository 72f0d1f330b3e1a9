// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/Newsrc.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <unordered_map>
#include <unordered_set>

#include "store/SafeName.h"

namespace {

// Turns the text of a .newsrc into groups with their read ranges, and writes them back. Parse
// gives the whole text to a Reader; Feed cuts it into lines, TakeLine numbers them and drops
// repeated groups, and ParseLine adds either one group or one problem for a line that isn't blank.
// A refusal empties the result and ends the reading. Finish must come last, since it takes the
// unfinished last line and moves the result out. Text and MergedInto both write groups through
// LineOf.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A number of digits only, at most INT64_MAX.
std::optional<int64> NumberOf(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  int64 value = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    int digit = c - '0';
    // Tested before multiplying, so value never overflows. At 922337203685477580 a further 7 still
    // fits and gives INT64_MAX, while an 8 is refused.
    if (value > (INT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Names and items are shown cut, so that a problem stays one short line.
std::string Shown(std::string_view name) {
  constexpr size_t kShown = 80;
  return name.size() > kShown ? std::string(name.substr(0, kShown)) + "..." : std::string(name);
}

// "N" or "N-M" into `read`; the reason when it is neither.
std::string AddRange(std::string_view item, ReadRanges* read) {
  // Without a dash both ends are the same number, so "7" is added as 7 to 7. "-5" fails on its
  // empty low end, and "1-2-3" fails because "2-3" is not all digits.
  size_t dash = item.find('-');
  std::string_view low = Trimmed(item.substr(0, dash));
  std::string_view high = dash == std::string_view::npos ? low : Trimmed(item.substr(dash + 1));
  std::optional<int64> first = NumberOf(low);
  std::optional<int64> last = NumberOf(high);
  if (!first || !last) return "\"" + Shown(item) + "\" is no article number or range";
  if (*last < *first) return "the range \"" + Shown(item) + "\" runs backwards";
  read->Add(*first, *last);
  return "";
}

// Text files hold no other control characters.
bool IsBinary(char c) {
  // Where char is signed, bytes from 0x80 up are negative and would pass for control characters;
  // unsigned, they are let through as text.
  auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7f;
}

}  // namespace

void Newsrc::Reader::Feed(std::string_view bytes) {
  while (!bytes.empty() && !Refused()) {
    size_t end = bytes.find('\n');
    std::string_view piece = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (std::find_if(piece.begin(), piece.end(), IsBinary) != piece.end())
      return Refuse("line " + std::to_string(number_ + 1) + " holds bytes that no text file has");
    // The extra byte is room for the "\r" that TakeLine removes later. Testing before the append
    // keeps pending_ within this size however the input is cut.
    if (pending_.size() + piece.size() > kMaxLine + 1)
      return Refuse("line " + std::to_string(number_ + 1) + " is longer than " + std::to_string(kMaxLine >> 10) +
                    " KiB");
    if (end == std::string_view::npos) {
      pending_.append(piece);
    } else if (pending_.empty()) {
      TakeLine(piece);
    } else {
      pending_.append(piece);
      // The line is moved out first because TakeLine may refuse the text, which clears pending_
      // while the view of the line is still in use.
      std::string line = std::move(pending_);
      pending_.clear();
      TakeLine(line);
    }
  }
}

void Newsrc::Reader::TakeLine(std::string_view line) {
  ++number_;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::vector<Group>& groups = newsrc_.groups_;
  size_t before = groups.size();
  newsrc_.ParseLine(number_, line);
  // A changed size means that ParseLine accepted the line. Only accepted names enter seen_, so a
  // group whose first line can't be read can still be taken from a later one.
  if (groups.size() != before && !seen_.insert(groups.back().name).second) {
    newsrc_.problems_.push_back({number_, groups.back().name + " is listed before; this line is left out"});
    groups.pop_back();
  }
  // Repeated groups count as problems too. 1000 are kept, and the next one refuses the text.
  if (newsrc_.problems_.size() > kMostProblems)
    Refuse("more than " + std::to_string(kMostProblems) + " of its lines can not be read");
}

void Newsrc::Reader::Refuse(std::string why) {
  // The reason must not be empty, since Refused() looks only at whether there is one.
  newsrc_.refusal_ = std::move(why);
  newsrc_.groups_.clear();
  newsrc_.problems_.clear();
  pending_.clear();
}

Newsrc Newsrc::Reader::Finish() {
  // A text that ends in "\n" leaves nothing pending, so no extra line is counted.
  if (!Refused() && !pending_.empty()) TakeLine(std::exchange(pending_, std::string()));
  return std::move(newsrc_);
}

Newsrc Newsrc::Parse(std::string_view text) {
  Reader reader;
  reader.Feed(text);
  return reader.Finish();
}

void Newsrc::ParseLine(size_t number, std::string_view line) {
  line = Trimmed(line);
  if (line.empty()) return;
  size_t mark = line.find_first_of(":!");
  if (mark == std::string_view::npos) {
    problems_.push_back({number, "no \":\" or \"!\" follows the group name"});
    return;
  }
  Group group{std::string(Trimmed(line.substr(0, mark))), line[mark] == ':', {}};
  bool spaced = group.name.find_first_of(" \t") != std::string::npos;
  if (spaced || !IsSafeName(group.name)) {
    problems_.push_back({number, "\"" + Shown(group.name) + "\" is no usable group name"});
    return;
  }
  std::string_view rest = line.substr(mark + 1);
  while (!rest.empty()) {
    size_t comma = rest.find(',');
    std::string_view item = Trimmed(rest.substr(0, comma));
    rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
    // An empty item (",," or a comma at the end) holds nothing to lose.
    if (item.empty()) continue;
    if (std::string why = AddRange(item, &group.read); !why.empty()) {
      problems_.push_back({number, group.name + ": " + why});
      // The group is still local here, so ranges already added go with it: "a: 1-5,x" gives one
      // problem and no group.
      return;
    }
  }
  groups_.push_back(std::move(group));
}

std::string Newsrc::LineOf(const Group& group) {
  std::string line = group.name + (group.subscribed ? ':' : '!');
  if (!group.read.Empty()) line += ' ' + group.read.Text();
  return line + '\n';
}

std::string Newsrc::Text() const {
  std::string text;
  for (const Group& group : groups_) text += LineOf(group);
  return text;
}

std::string Newsrc::MergedInto(std::string_view old) const {
  std::unordered_map<std::string, const Group*> ours;
  for (const Group& group : groups_) ours.emplace(group.name, &group);
  std::unordered_set<std::string> written;
  std::string text;
  while (!old.empty()) {
    size_t end = old.find('\n');
    std::string_view line = old.substr(0, end == std::string_view::npos ? old.size() : end + 1);
    old.remove_prefix(line.size());
    // A line of one of these groups goes even when its ranges can't be read.
    size_t mark = line.find_first_of(":!\n");
    // The search also stops at the line end, which means that the line has no mark. It can't name
    // a group then and is kept as it is.
    bool named = mark != std::string_view::npos && line[mark] != '\n';
    auto found = named ? ours.find(std::string(Trimmed(line.substr(0, mark)))) : ours.end();
    if (found == ours.end()) {
      text += line;
      // A last line without its end gets one, so that what follows starts a line.
      if (line.back() != '\n') text += '\n';
    } else if (written.insert(found->first).second) {
      // Only the first line of a group is replaced and later ones are dropped. With "a: 1-5" and
      // "c: 2" here, an old text of "a: 1", "b! 2", "a: 3" becomes "a: 1-5", "b! 2", "c: 2".
      text += LineOf(*found->second);
    }
  }
  for (const Group& group : groups_)
    if (!written.count(group.name)) text += LineOf(group);
  return text;
}
