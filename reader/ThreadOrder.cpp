// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/ThreadOrder.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

std::vector<ThreadOrder::Row> ThreadOrder::Arrange(const std::vector<Article>& articles, bool bySubject) {
  // Sorted as times beside their places, the articles themselves looked
  // at only for a time that two share: a big group's sort stays in cache.
  struct Key {
    int64 time;
    size_t article;
  };
  std::vector<Key> keys(articles.size());
  for (size_t i = 0; i < articles.size(); ++i) keys[i] = {articles[i].time, i};
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    if (a.time != b.time) return a.time < b.time;
    if (int names = articles[a.article].name.compare(articles[b.article].name)) return names < 0;
    return a.article < b.article;
  });
  std::vector<size_t> order(articles.size());
  for (size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].article;
  // Gone before the copy is made: the keys add nothing to the peak.
  keys = std::vector<Key>();
  std::vector<Article> sorted;
  sorted.reserve(articles.size());
  for (size_t i : order) sorted.push_back(articles[i]);
  std::vector<Row> rows = InOrder(sorted, bySubject);
  for (Row& row : rows) row.article = order[row.article];
  return rows;
}

std::vector<ThreadOrder::Row> ThreadOrder::InOrder(const std::vector<Article>& articles, bool bySubject) {
  std::vector<size_t> parents = LinkParents(articles);
  CutCycles(&parents);
  if (bySubject) {
    LinkBySubject(articles, &parents);
    CutCycles(&parents);
  }
  std::vector<std::vector<size_t>> children = ChildrenOf(parents);
  std::vector<bool> placed(articles.size(), false);
  std::vector<Row> rows;
  rows.reserve(articles.size());
  for (size_t first = 0; first < articles.size(); ++first) {
    if (placed[first]) continue;
    size_t root = first;
    while (parents[root] != kNone) root = parents[root];
    EmitThread(root, children, &placed, &rows);
  }
  return rows;
}

std::vector<size_t> ThreadOrder::LinkParents(const std::vector<Article>& articles) {
  // The last two articles of each message-id: enough to find the last
  // one other than the article asking.
  struct LastTwo {
    size_t last = kNone, before = kNone;
  };
  std::unordered_map<std::string_view, LastTwo> byId;
  byId.reserve(articles.size());
  for (size_t i = 0; i < articles.size(); ++i) {
    if (articles[i].messageId.empty()) continue;
    LastTwo& seen = byId[articles[i].messageId];
    seen.before = seen.last;
    seen.last = i;
  }
  // The nearest reference that names another article, from the last on.
  auto nearest = [&byId](size_t i, std::string_view references) {
    while (!references.empty()) {
      size_t blank = references.rfind(' ');
      std::string_view id = blank == std::string_view::npos ? references : references.substr(blank + 1);
      references = references.substr(0, blank == std::string_view::npos ? 0 : blank);
      auto found = byId.find(id);
      if (found == byId.end()) continue;
      size_t other = found->second.last != i ? found->second.last : found->second.before;
      if (other != kNone) return other;
    }
    return kNone;
  };
  std::vector<size_t> parents(articles.size(), kNone);
  for (size_t i = 0; i < articles.size(); ++i) parents[i] = nearest(i, articles[i].references);
  return parents;
}

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Letters compared by hand, as ASCII: no locale turns an "I" into
// anything else here (the Turkish one would).
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The length of an answer prefix at the start ("Re:", "aw :", "SV:"), 0
// for none.
size_t PrefixAt(std::string_view text) {
  static constexpr std::string_view kPrefixes[] = {"re", "aw", "sv"};
  for (std::string_view prefix : kPrefixes) {
    if (text.size() < prefix.size()) continue;
    bool same = true;
    for (size_t i = 0; i < prefix.size(); ++i) same = same && AsciiLower(text[i]) == prefix[i];
    if (!same) continue;
    size_t at = prefix.size();
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at < text.size() && text[at] == ':') return at + 1;
  }
  return 0;
}
}  // namespace

std::string ThreadOrder::BaseSubject(std::string_view subject, bool* prefixed) {
  std::string_view rest(subject);
  bool any = false;
  for (;;) {
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    size_t prefix = PrefixAt(rest);
    if (prefix == 0) break;
    rest.remove_prefix(prefix);
    any = true;
  }
  if (prefixed) *prefixed = any;
  std::string base;
  base.reserve(rest.size());
  for (char c : rest) {
    if (!IsBlank(c))
      base.push_back(c);
    else if (!base.empty() && base.back() != ' ')
      base.push_back(' ');
  }
  if (!base.empty() && base.back() == ' ') base.pop_back();
  return base;
}

void ThreadOrder::LinkBySubject(const std::vector<Article>& articles, std::vector<size_t>* parents) {
  // For each subject without its prefixes: the earliest article that has
  // it as it is, and the earliest of any that has it.
  struct Earliest {
    size_t plain = kNone, any = kNone;
  };
  std::vector<std::string> bases(articles.size());
  std::vector<bool> prefixed(articles.size(), false);
  std::unordered_map<std::string_view, Earliest> bySubject;
  for (size_t i = 0; i < articles.size(); ++i) {
    bool answer = false;
    bases[i] = BaseSubject(articles[i].subject, &answer);
    prefixed[i] = answer;
  }
  for (size_t i = 0; i < articles.size(); ++i) {
    if (bases[i].empty()) continue;
    Earliest& earliest = bySubject[bases[i]];
    if (earliest.any == kNone) earliest.any = i;
    if (!prefixed[i] && earliest.plain == kNone) earliest.plain = i;
  }
  auto rootOf = [parents](size_t article) {
    for (size_t steps = 0; (*parents)[article] != kNone && steps < parents->size(); ++steps)
      article = (*parents)[article];
    return article;
  };
  // In order of time: an earlier answer is placed before a later one
  // goes under it.
  for (size_t i = 0; i < articles.size(); ++i) {
    if (!prefixed[i] || !articles[i].references.empty() || (*parents)[i] != kNone || bases[i].empty()) continue;
    const Earliest& earliest = bySubject[bases[i]];
    size_t parent = earliest.plain != kNone ? earliest.plain : (earliest.any < i ? earliest.any : kNone);
    if (parent == kNone || parent == i || rootOf(parent) == i) continue;
    (*parents)[i] = parent;
  }
}

void ThreadOrder::CutCycles(std::vector<size_t>* parents) {
  // Each article has one parent at most, so a walk up either ends at a
  // root, reaches an article already known to end at one, or comes back
  // to an article of its own walk: a cycle, cut there.
  enum : uint8 { kUnseen, kOnWalk, kDone };
  std::vector<uint8> marks(parents->size(), kUnseen);
  std::vector<size_t> walk;
  for (size_t start = 0; start < parents->size(); ++start) {
    size_t at = start;
    while (at != kNone && marks[at] == kUnseen) {
      marks[at] = kOnWalk;
      walk.push_back(at);
      at = (*parents)[at];
    }
    if (at != kNone && marks[at] == kOnWalk) (*parents)[at] = kNone;
    for (size_t article : walk) marks[article] = kDone;
    walk.clear();
  }
}

std::vector<std::vector<size_t>> ThreadOrder::ChildrenOf(const std::vector<size_t>& parents) {
  std::vector<std::vector<size_t>> children(parents.size());
  for (size_t i = 0; i < parents.size(); ++i)
    if (parents[i] != kNone) children[parents[i]].push_back(i);
  return children;
}

void ThreadOrder::EmitThread(size_t root, const std::vector<std::vector<size_t>>& children,
                             std::vector<bool>* placed, std::vector<Row>* rows) {
  // An explicit stack: a long chain of answers must not exhaust the real one.
  std::vector<std::pair<size_t, uint32>> pending{{root, 0}};
  while (!pending.empty()) {
    auto [article, depth] = pending.back();
    pending.pop_back();
    (*placed)[article] = true;
    const std::vector<size_t>& answers = children[article];
    rows->push_back({uint32(article), depth, !answers.empty()});
    for (auto answer = answers.rbegin(); answer != answers.rend(); ++answer)
      pending.emplace_back(*answer, depth + 1);
  }
}
