#include "reader/ThreadOrder.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

std::vector<ThreadOrder::Row> ThreadOrder::Arrange(const std::vector<Article>& articles) {
  std::vector<size_t> order(articles.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return std::tie(articles[a].time, articles[a].name) < std::tie(articles[b].time, articles[b].name);
  });
  std::vector<Article> sorted;
  sorted.reserve(articles.size());
  for (size_t i : order) sorted.push_back(articles[i]);
  std::vector<Row> rows = InOrder(sorted);
  for (Row& row : rows) row.article = order[row.article];
  return rows;
}

std::vector<ThreadOrder::Row> ThreadOrder::InOrder(const std::vector<Article>& articles) {
  std::vector<size_t> parents = LinkParents(articles);
  CutCycles(&parents);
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
    rows->push_back({article, depth, !answers.empty()});
    for (auto answer = answers.rbegin(); answer != answers.rend(); ++answer)
      pending.emplace_back(*answer, depth + 1);
  }
}
