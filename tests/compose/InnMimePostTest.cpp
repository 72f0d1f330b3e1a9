// SPDX-License-Identifier: GPL-3.0-or-later
// A UTF-8 article and a follow-up to it, posted to a real INN 2: what the
// server stores reads back as the same text through Python's email package
// and through Parchlet.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "compose/AnsweredArticle.h"
#include "compose/OutgoingArticle.h"
#include "prefs/Identity.h"
#include "store/ArticleHeader.h"
#include "store/MimeText.h"
#include "tests/compose/InnPostingFixture.h"
#include "tests/support/InnServer.h"

namespace {

const char kGroup[] = "test.mime";

// Subject, From and body as Python's email package reads them, one per
// part, each ending in a NUL.
constexpr char kReadBack[] =
    "import sys\n"
    "from email import message_from_binary_file, policy\n"
    "message = message_from_binary_file(open(sys.argv[1], 'rb'), policy=policy.default)\n"
    "sys.stdout.write(str(message['subject']) + '\\0' + str(message['from']) + '\\0' + message.get_content() + '\\0')\n";

class InnMimePostTest : public InnPostingTest {
 protected:
  InnMimePostTest() : InnPostingTest(kGroup, prefs::Identity{"Zoë Léger", "", "zoe@example.net"}) {}

  // Saves and sends the draft; the article as INN gives it back.
  std::string Post(ArticleDraft draft) {
    draft.newsgroups = kGroup;
    draft.bodyLines = OutgoingArticle::CountLines(draft.body);
    std::string name = OutgoingArticle(draft).Save();
    EXPECT_TRUE(Send(name));
    EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
    std::string id = ArticleHeader::Parse(disk::Read(OutboxPath(name))).ValueOr("Message-ID", "");
    return inn_.FetchArticle(id);
  }

  std::vector<std::string> ReadByPython(const std::string& article) {
    const std::string path = Home() + "/read-back.eml", script = Home() + "/read_back.py";
    disk::Write(path, article);
    disk::Write(script, kReadBack);
    std::string output;
    if (FILE* pipe = popen(("python3 " + script + " " + path).c_str(), "r")) {
      char chunk[4096];
      size_t got;
      while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
      pclose(pipe);
    }
    std::vector<std::string> parts;
    for (size_t at = 0, end; (end = output.find('\0', at)) != std::string::npos; at = end + 1)
      parts.push_back(output.substr(at, end - at));
    return parts;
  }

};

TEST_F(InnMimePostTest, AUtf8PostAndItsFollowUpReadBackAsWritten) {
  ArticleDraft draft;
  draft.subject = "Café talk – naïve questions";
  draft.body = "Grüße aus Köln!\n日本語も大丈夫。\n";
  std::string posted = Post(draft);
  ASSERT_FALSE(posted.empty());
  const std::string stored = draft.body;
  EXPECT_EQ(ReadByPython(posted), (std::vector<std::string>{draft.subject, "Zoë Léger <zoe@example.net>", stored}));
  ArticleHeader header = ArticleHeader::Parse(posted);
  EXPECT_EQ(mime_text::Header(header.ValueOr("Subject", "")), draft.subject);
  EXPECT_EQ(mime_text::Header(header.ValueOr("From", "")), "Zoë Léger <zoe@example.net>");
  EXPECT_EQ(mime_text::BodyOf(posted).text, stored);

  // The follow-up answers the article as the group holds it.
  ASSERT_EQ(RunBatch({Connect(inn_.ServerName()), WithGroup(GET_HEADERS, kGroup)}), true);
  std::string id = header.ValueOr("Message-ID", "");
  std::string file = id.substr(1, id.size() - 2);
  ASSERT_EQ(RunBatch({GetBodyOf(kGroup, 1, file), BMessage(DISCONNECT)}), true);
  AnsweredArticle answered = AnsweredArticle::Load(kGroup, file);
  ArticleDraft followup;
  followup.subject = answered.FollowupSubject();
  followup.body = answered.QuotedBody() + "Danke schön!\n";
  answered.FillFollowup(&followup);
  std::string answer = Post(followup);
  EXPECT_EQ(ReadByPython(answer),
            (std::vector<std::string>{"Re: Café talk – naïve questions", "Zoë Léger <zoe@example.net>",
                                      "Zoë Léger wrote:\n> Grüße aus Köln!\n> 日本語も大丈夫。\n\nDanke schön!\n"}));
}

}  // namespace
