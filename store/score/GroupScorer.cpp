// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/score/GroupScorer.h"

#include <algorithm>
#include <climits>

#include "store/ArticleHeader.h"
#include "store/MimeText.h"
#include "store/SearchFold.h"
#include "store/score/ScoreRules.h"

namespace {

constexpr int64 kDay = 86400;

bool Same(std::string_view a, std::string_view b) { return ArticleHeader::SameName(a, b); }

// Blanks in a row count as one, so that a field folded over two lines by
// one server reads as the one line another puts in its overview.
void Collapse(std::string_view text, std::string* out) {
  // Most fields have no blanks in a row, nor tabs: taken as they are.
  if (text.find("  ") == std::string_view::npos && text.find('\t') == std::string_view::npos) {
    out->assign(text);
    return;
  }
  out->clear();
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      blank = true;
      continue;
    }
    if (blank && !out->empty()) out->push_back(' ');
    blank = false;
    out->push_back(c);
  }
}

bool IsWordByte(char c) {
  auto byte = static_cast<unsigned char>(c);
  return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte >= 0x80;
}

// `word` in `text` with no letter or digit right before or after it,
// where its own ends are letters or digits.
bool HoldsWord(std::string_view text, std::string_view word) {
  if (word.empty()) return false;
  bool checkStart = IsWordByte(word.front()), checkEnd = IsWordByte(word.back());
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    bool startOk = !checkStart || at == 0 || !IsWordByte(text[at - 1]);
    size_t end = at + word.size();
    bool endOk = !checkEnd || end == text.size() || !IsWordByte(text[end]);
    if (startOk && endOk) return true;
  }
  return false;
}

// Which pairs of neighbouring bytes a text holds, as bits: a pattern
// whose pairs are not all in the text can't be in it. Most rules of a
// long kill file are passed over on this alone.
uint64 PairsOf(std::string_view text) {
  uint64 pairs = 0;
  for (size_t i = 1; i < text.size(); ++i)
    pairs |= uint64(1) << ((static_cast<unsigned char>(text[i - 1]) * 31u + static_cast<unsigned char>(text[i])) & 63u);
  return pairs;
}

uint64 Mix(uint64 hash, std::string_view text) {
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  return (hash ^ 0xff) * 0x100000001b3ull;
}

int64 DaysOld(int64 date, int64 now) {
  int64 seconds = now - date;
  return seconds >= 0 ? seconds / kDay : -((-seconds + kDay - 1) / kDay);
}

}  // namespace

// The text of each slot for the article being scored, made when a rule
// first asks. Kept per thread, so that scoring allocates nothing once warm.
class GroupScorer::Values {
 public:
  Values(const GroupScorer& scorer, const ScoredHeader& header) : scorer_(scorer), header_(header) {
    thread_local std::vector<Slot> slots;
    slots_ = &slots;
    if (slots.size() < scorer.slots_.size()) slots.resize(scorer.slots_.size());
    for (size_t i = 0; i < scorer.slots_.size(); ++i) slots[i].hasRaw = slots[i].hasFolded = false;
  }

  const std::string& Raw(int index) {
    Slot& slot = (*slots_)[size_t(index)];
    if (!slot.hasRaw) {
      Read(scorer_.slots_[size_t(index)], &slot.raw);
      slot.hasRaw = true;
    }
    return slot.raw;
  }

  const std::string& Folded(int index) {
    Slot& slot = (*slots_)[size_t(index)];
    if (!slot.hasFolded) {
      SearchFold(Raw(index), &slot.folded);
      slot.pairs = PairsOf(slot.folded);
      slot.hasFolded = true;
    }
    return slot.folded;
  }
  // Whether the folded text may hold a pattern of these pairs.
  bool MayHold(int index, uint64 pairs) {
    Folded(index);
    return (pairs & ~(*slots_)[size_t(index)].pairs) == 0;
  }

 private:
  struct Slot {
    bool hasRaw = false;
    bool hasFolded = false;
    std::string raw;
    std::string folded;
    uint64 pairs = 0;  // of the folded text
  };

  void Read(const std::string& name, std::string* out) const {
    if (Same(name, "Subject")) return Collapse(header_.subject, out);
    if (Same(name, "From")) return Collapse(header_.from, out);
    if (Same(name, "Message-ID") || Same(name, "Thread")) {
      std::string id = "<" + std::string(header_.messageId) + ">";
      if (Same(name, "Thread")) id += " " + std::string(header_.Field("References").value_or(""));
      return Collapse(id, out);
    }
    std::string_view value = header_.Field(name).value_or("");
    // Only a field that holds encoded words, or bytes that may not be
    // UTF-8, is worth the MIME library's time.
    bool plain = value.find("=?") == std::string_view::npos &&
                 std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (plain) return Collapse(value, out);
    Collapse(mime_text::Header(value), out);
  }

  const GroupScorer& scorer_;
  const ScoredHeader& header_;
  std::vector<Slot>* slots_;
};

GroupScorer::GroupScorer()
    : killLevel_(ScoreRules::kDefaultKillLevel), watchLevel_(ScoreRules::kDefaultWatchLevel) {
  fingerprint_ = Mix(Mix(0xcbf29ce484222325ull, std::to_string(killLevel_)), std::to_string(watchLevel_));
}

GroupScorer::GroupScorer(const ScoreRules& rules, std::string_view group, int64 now)
    : killLevel_(rules.KillLevel()), watchLevel_(rules.WatchLevel()) {
  fingerprint_ = Mix(Mix(0xcbf29ce484222325ull, std::to_string(killLevel_)), std::to_string(watchLevel_));
  for (const ScoreRule* rule : rules.RulesFor(group, now)) {
    (rule->change == ScoreRule::Change::kSet ? sets_ : changes_).push_back(Compile(*rule));
    fingerprint_ = Mix(fingerprint_, rule->text);
  }
  std::reverse(sets_.begin(), sets_.end());
}

GroupScorer::Compiled GroupScorer::Compile(const ScoreRule& rule) {
  Compiled compiled{Source::kText, -1, rule.match, rule.negated, "", 0, rule.number, rule.regex, rule.value};
  if (Same(rule.field, "Lines")) compiled.source = Source::kLines;
  else if (Same(rule.field, "Bytes")) compiled.source = Source::kBytes;
  else if (Same(rule.field, "Age")) compiled.source = Source::kAge;
  else compiled.slot = SlotOf(rule.field);
  if (compiled.source == Source::kText && rule.match != ScoreRule::Match::kRegex) {
    compiled.folded = SearchFold(rule.pattern);
    compiled.pairs = PairsOf(compiled.folded);
  }
  return compiled;
}

int GroupScorer::SlotOf(const std::string& field) {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (Same(slots_[i], field)) return int(i);
  slots_.push_back(field);
  return int(slots_.size() - 1);
}

int32 GroupScorer::Score(const ScoredHeader& header, int64 now) const {
  Values values(*this, header);
  for (const Compiled& rule : sets_)
    if (Matches(rule, header, &values, now)) return rule.value;
  int64 score = 0;
  for (const Compiled& rule : changes_)
    if (Matches(rule, header, &values, now)) score += rule.value;
  return int32(std::clamp<int64>(score, INT32_MIN + 1, INT32_MAX));
}

bool GroupScorer::Matches(const Compiled& rule, const ScoredHeader& header, Values* values, int64 now) const {
  if (rule.source == Source::kText) return MatchesText(rule, values) != rule.negated;
  std::optional<int64> number;
  if (rule.source == Source::kLines && header.lines) number = *header.lines;
  if (rule.source == Source::kBytes && header.bytes) number = *header.bytes;
  if (rule.source == Source::kAge && header.date) number = DaysOld(*header.date, now);
  if (!number) return false;
  bool holds = rule.match == ScoreRule::Match::kLess   ? *number < rule.number
               : rule.match == ScoreRule::Match::kMore ? *number > rule.number
                                                       : *number == rule.number;
  return holds != rule.negated;
}

bool GroupScorer::MatchesText(const Compiled& rule, Values* values) {
  switch (rule.match) {
    case ScoreRule::Match::kContains:
      return values->MayHold(rule.slot, rule.pairs) && values->Folded(rule.slot).find(rule.folded) != std::string::npos;
    case ScoreRule::Match::kIs: return values->Folded(rule.slot) == rule.folded;
    case ScoreRule::Match::kWord:
      return values->MayHold(rule.slot, rule.pairs) && HoldsWord(values->Folded(rule.slot), rule.folded);
    case ScoreRule::Match::kRegex: return rule.regex->Matches(values->Raw(rule.slot));
    default: return false;
  }
}
