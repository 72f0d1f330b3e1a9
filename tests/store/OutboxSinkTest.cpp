// SPDX-License-Identifier: GPL-3.0-or-later
// The outbox sink as posting uses it: only a pending outgoing file goes
// out, its lines as a piece reader gives them, and it ends sent or with
// the server's refusal beside it.
#include "store/OutboxSink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "store/NewsDirs.h"
#include "tests/support/DiskHelpers.h"
#include "tests/support/TempHome.h"

namespace {

using Lines = std::vector<std::string>;

class OutboxSinkTest : public TempHomeTest {
 protected:
  void SetUp() override {
    dirs_ = std::make_unique<NewsDirs>();
    alldirs = dirs_.get();
  }
  void TearDown() override { alldirs = nullptr; }
  std::string Path(const std::string& name) const { return Home() + "/News/out/" + name; }
  void Write(const std::string& name, const std::string& content, const char* state) {
    std::remove(Path(name).c_str());
    disk::Write(Path(name), content);
    if (state) disk::SetXattr(Path(name), "NEWS:state", std::string(state) + '\0');
  }

  std::unique_ptr<NewsDirs> dirs_;
};

}  // namespace

TEST_F(OutboxSinkTest, OpensOnlyAFileOfTheOutbox) {
  OutboxSink outbox;
  ASSERT_EQ(outbox.InitCheck(), B_OK);
  EXPECT_EQ(outbox.Open("missing"), B_ENTRY_NOT_FOUND);
  EXPECT_EQ(outbox.Open("../escape"), B_BAD_VALUE);
}

TEST_F(OutboxSinkTest, OnlyAPendingArticleIsPending) {
  struct Row {
    const char* state;
    bool pending;
    bool readable;
  };
  for (const Row& row : {Row{"pending", true, true}, Row{"sent", false, true}, Row{"pendingx", false, true},
                         Row{nullptr, false, false}}) {
    SCOPED_TRACE(row.state ? row.state : "none");
    Write("a", "Subject: s\n\nbody\n", row.state);
    OutboxSink outbox;
    ASSERT_EQ(outbox.Open("a"), B_OK);
    bool pending = true;
    EXPECT_EQ(outbox.ReadPending(&pending) == B_OK, row.readable);
    EXPECT_EQ(pending, row.pending);
  }
}

// Exactly as composed: a long line whole, an empty last line kept, and
// no line made of the last line end.
TEST_F(OutboxSinkTest, ReadsTheLinesAsComposed) {
  const std::string wide(1500, 'w');
  for (const auto& [content, expected] :
       {std::pair<std::string, Lines>{"Subject: s\n\n" + wide + "\n.dot\nend\n", {"Subject: s", "", wide, ".dot", "end"}},
        {"Subject: s\n\nno line end", {"Subject: s", "", "no line end"}},
        {"Subject: s\n\nbody\n\n", {"Subject: s", "", "body", ""}}}) {
    Write("a", content, "pending");
    OutboxSink outbox;
    ASSERT_EQ(outbox.Open("a"), B_OK);
    Lines lines;
    ASSERT_EQ(outbox.ReadLines(&lines), B_OK);
    EXPECT_EQ(lines, expected);
  }
}

TEST_F(OutboxSinkTest, EndsSentOrKeepsTheRefusal) {
  Write("a", "Subject: s\n", "pending");
  OutboxSink outbox;
  ASSERT_EQ(outbox.Open("a"), B_OK);
  outbox.NoteRefusal("Posterror: return code: 441 no");
  EXPECT_EQ(NewsFile(Path("a").c_str(), B_READ_ONLY).Refusal(), "Posterror: return code: 441 no");
  ASSERT_EQ(outbox.MarkSent(), B_OK);
  outbox.NoteRefusal("");
  NewsFile file(Path("a").c_str(), B_READ_ONLY);
  EXPECT_EQ(file.State(), ArticleState::kSent);
  EXPECT_EQ(file.Refusal(), "");
}
