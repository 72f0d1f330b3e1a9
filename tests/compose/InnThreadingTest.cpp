// SPDX-License-Identifier: GPL-3.0-or-later
// Follow-ups that thread in every reader: an article, a follow-up to it and
// a follow-up to that, each answered as the reader answers (the article
// fetched, then quoted), posted to a real INN 2. The overview INN makes of
// them, which other readers thread by, names each one's parent last, with
// no blank before the first id.
#include <gtest/gtest.h>

#include <sstream>

#include "compose/AnsweredArticle.h"
#include "compose/OutgoingArticle.h"
#include "prefs/Identity.h"
#include "store/ArticleHeader.h"
#include "tests/compose/InnPostingFixture.h"
#include "tests/support/InnServer.h"
#include "tests/support/NntpTestClient.h"

namespace {

const char kGroup[] = "test.threading";

// The blank-separated words of a field.
std::vector<std::string> Ids(const std::string& field) {
  std::vector<std::string> ids;
  std::istringstream words(field);
  for (std::string id; words >> id;) ids.push_back(id);
  return ids;
}

struct Overview {
  std::string messageId;
  std::string references;
};

class InnThreadingTest : public InnPostingTest {
 protected:
  InnThreadingTest() : InnPostingTest(kGroup, prefs::Identity{"Ann Example", "", "ann@example.net"}) {}

  // Saves and sends the draft; its Message-ID.
  std::string Post(ArticleDraft draft) {
    draft.body += "Text of the article.\n";
    draft.bodyLines = OutgoingArticle::CountLines(draft.body);
    std::string name = OutgoingArticle(draft).Save();
    EXPECT_TRUE(Send(name));
    EXPECT_TRUE(alerts_.Texts().empty()) << alerts_.Texts().front();
    return ArticleHeader::Parse(disk::Read(OutboxPath(name))).ValueOr("Message-ID", "");
  }

  // The new headers, then the body of article `number` (file `id`
  // without its brackets), as a reader answering it has them.
  AnsweredArticle FetchWhole(int32 number, const std::string& id) {
    std::string file = id.substr(1, id.size() - 2);
    EXPECT_TRUE(RunBatch({Connect(inn_.ServerName()), WithGroup(GET_HEADERS, kGroup), GetBodyOf(kGroup, number, file),
                          BMessage(DISCONNECT)}));
    return AnsweredArticle::Load(kGroup, file);
  }

  // OVER of the group's articles: each one's Message-ID and References.
  std::vector<Overview> ReadOverview() {
    NntpTestClient client;
    if (!client.Connect("127.0.0.1", inn_.Port())) return {};
    client.Command(std::string("GROUP ") + kGroup);
    if (NntpTestClient::Code(client.Command("OVER 1-")) != 224) return {};
    std::vector<Overview> lines;
    for (const std::string& line : client.ReadBlock().value_or(std::vector<std::string>{})) {
      std::vector<std::string> fields;
      std::stringstream split(line);
      for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
      if (fields.size() >= 6) lines.push_back({fields[4], fields[5]});
    }
    return lines;
  }

};

TEST_F(InnThreadingTest, EachFollowUpNamesItsParentLastInTheServersOverview) {
  ArticleDraft root;
  root.newsgroups = kGroup;
  root.subject = "Threads";
  const std::string rootId = Post(root);

  ArticleDraft first = FetchWhole(1, rootId).Followup(kGroup);
  const std::string firstId = Post(first);
  ArticleDraft second = FetchWhole(2, firstId).Followup(kGroup);
  const std::string secondId = Post(second);

  // As the server keeps them, byte for byte.
  EXPECT_EQ(inn_.FetchArticle(rootId).find("References:"), std::string::npos);
  EXPECT_NE(inn_.FetchArticle(firstId).find("\nReferences: " + rootId + "\n"), std::string::npos)
      << inn_.FetchArticle(firstId);
  EXPECT_NE(inn_.FetchArticle(secondId).find("\nReferences: " + rootId + "\n " + firstId + "\n"), std::string::npos)
      << inn_.FetchArticle(secondId);

  std::vector<Overview> overview = ReadOverview();
  ASSERT_EQ(overview.size(), 3u);
  EXPECT_EQ(overview[0].messageId, rootId);
  EXPECT_EQ(overview[0].references, "");
  EXPECT_EQ(overview[1].messageId, firstId);
  EXPECT_EQ(overview[1].references, rootId);
  EXPECT_EQ(overview[2].messageId, secondId);
  // INN joins the folded lines; the ids stay in order, the parent last.
  EXPECT_EQ(Ids(overview[2].references), (std::vector<std::string>{rootId, firstId})) << overview[2].references;
  for (const Overview& line : overview)
    EXPECT_TRUE(line.references.empty() || line.references[0] == '<') << "[" << line.references << "]";
}

}  // namespace
