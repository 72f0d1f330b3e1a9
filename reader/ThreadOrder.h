// SPDX-License-Identifier: GPL-3.0-or-later
// Arranges articles as threads: an answer under the article it answers,
// one level deeper, or under its nearest ancestor that is there when that
// article is not. When asked, an article without references whose subject
// is an answer's ("Re: S") goes under the earliest article with the
// subject S. Threads come in the order of their earliest article;
// within a thread the rows go depth-first, answers to one article in order
// (by time, so the newest comes last). Every article is placed exactly once, also when their
// references form a cycle or several articles carry the same message-id.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kit/messaging/SupportDefs.h"

class ThreadOrder {
 public:
  // One article: its message-id and those of its References field, in
  // order, one blank between two ("" for none): the last is the article
  // it answers. An empty message-id is never anybody's parent. The texts
  // are the caller's, and outlive the call.
  struct Article {
    std::string_view messageId;
    std::string_view references;
    // Articles are taken in the order of their times, those of one time
    // in the order of their names, then in the order given.
    int64 time = 0;
    std::string_view name{};
    // As shown; only threading by subject reads it.
    std::string_view subject{};
  };

  // One row of the result.
  struct Row {
    uint32 article;   // index into the articles given
    uint32 depth;     // 0 for a thread's first article
    bool hasAnswers;  // some row below it is one of its answers
  };

  // The parent of each article is the last other article in that
  // order whose message-id is its last reference; when there is none, the
  // one of the reference before, and so on: a root only when no article
  // it references is there. A cycle of such links is cut
  // where a walk up from the earliest article of the cycle's thread comes
  // back into it: that article loses its parent and heads the thread.
  //
  // With `bySubject`, an article with no references at all whose subject
  // starts with one or more answer prefixes ("Re:", "Aw:", "Sv:" in any
  // case) goes under the earliest article whose subject is the rest
  // without one; when no article has it, under the earliest before it
  // with the same rest. Never under one of its own answers.
  static std::vector<Row> Arrange(const std::vector<Article>& articles, bool bySubject = false);

  // A subject without its answer prefixes and with its blanks evened out:
  // "Re: AW:  the  topic " gives "the topic". `prefixed` tells whether
  // there were any.
  static std::string BaseSubject(std::string_view subject, bool* prefixed = nullptr);

 private:
  static constexpr size_t kNone = SIZE_MAX;

  static std::vector<Row> InOrder(const std::vector<Article>& articles, bool bySubject);
  static void LinkBySubject(const std::vector<Article>& articles, std::vector<size_t>* parents);
  static std::vector<size_t> LinkParents(const std::vector<Article>& articles);
  static void CutCycles(std::vector<size_t>* parents);
  static std::vector<std::vector<size_t>> ChildrenOf(const std::vector<size_t>& parents);
  static void EmitThread(size_t root, const std::vector<std::vector<size_t>>& children,
                         std::vector<bool>* placed, std::vector<Row>* rows);
};
