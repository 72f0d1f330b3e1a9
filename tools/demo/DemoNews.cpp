// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demo/DemoNews.h"

#include <algorithm>

#include "datetime/Rfc5322Date.h"
#include "tools/innsite/InnServer.h"

namespace {

// Holds the demo's articles as tables and posts them to a news server. FirstServer and
// SecondServer fill the tables, in which an answer names only the key of the article it answers;
// SubjectOf and References follow those keys through Find to work out the headers. Post puts a
// list in order of age, builds a full article from each entry and hands it to the InnServer.
// Servers builds the tables once, and callers share them.
constexpr const char* kAnn = "Ann Archer <ann@demo.parchlet>";
constexpr const char* kBen = "Ben Brookes <ben@demo.parchlet>";
constexpr const char* kCleo = "Cleo Castellan <cleo@demo.parchlet>";
constexpr const char* kDev = "Dev Dasgupta <dev@demo.parchlet>";
constexpr const char* kEmma = "Emma Eriksen <emma@demo.parchlet>";

// The first server: the program's own newcomers' groups.
DemoServer FirstServer() {
  DemoServer server;
  // The last two groups are neither subscribed nor given articles; they show up only in the group
  // list.
  server.groups = {"parchlet.welcome", "parchlet.help", "parchlet.test", "parchlet.announce",
                   "parchlet.chatter"};
  server.subscribed = {"parchlet.welcome", "parchlet.help", "parchlet.test"};
  // A thread's first article has a subject and a null parent; an answer has a null subject and its
  // parent's key. Keys must be unique within a server, because Find takes the first match and the
  // message-id is made from the key. An answer needs a smaller hoursAgo than its parent, so that
  // Post sends the parent first.
  server.articles = {
      {"welcome", "parchlet.welcome", "Welcome to the demo", kAnn, nullptr, 50,
       "Hello and welcome!\n"
       "\n"
       "This server runs on your own machine and goes away when you close\n"
       "the reader. Double-click an article to fetch its body, then try\n"
       "News > Post follow-up (Ctrl+F) and Article > Send now.\n"},
      {"welcome.1", "parchlet.welcome", nullptr, kBen, "welcome", 48,
       "Thanks, Ann. The threads show up nicely indented.\n"},
      {"welcome.2", "parchlet.welcome", nullptr, kCleo, "welcome.1", 47,
       "They do. Answers sit under the article they answer, by their\n"
       "References line.\n"},
      {"welcome.3", "parchlet.welcome", nullptr, kAnn, "welcome.2", 45,
       "And grey rows are the ones you have read already.\n"},
      {"welcome.4", "parchlet.welcome", nullptr, kDev, "welcome", 40,
       "Hi all, Dev here. First time on Usenet in years.\n"},
      {"rules", "parchlet.welcome", "A few house rules", kAnn, nullptr, 44,
       "1. Quote only what you answer.\n"
       "2. Answer below the quote.\n"
       "3. Keep lines under 72 characters.\n"},
      {"rules.1", "parchlet.welcome", nullptr, kEmma, "rules", 30,
       "Number 2 is the one everybody forgets.\n"},
      {"rules.2", "parchlet.welcome", nullptr, kBen, "rules.1", 28,
       "> Number 2 is the one everybody forgets.\n"
       "\n"
       "Guilty as charged.\n"},
      {"fetch", "parchlet.help", "How do I fetch new articles?", kDev, nullptr, 36,
       "I subscribed to a group but the list stays empty. What now?\n"},
      {"fetch.1", "parchlet.help", nullptr, kCleo, "fetch", 35,
       "News > Get new headers (Ctrl+H). The first time it takes the 25\n"
       "newest articles of each group, later every new one.\n"},
      {"fetch.2", "parchlet.help", nullptr, kDev, "fetch.1", 34, "That did it, thanks!\n"},
      {"login", "parchlet.help", "Servers that want a login", kEmma, nullptr, 26,
       "My provider asks for a user name. Where does it go?\n"},
      {"login.1", "parchlet.help", nullptr, kAnn, "login", 25,
       "Preferences (Ctrl+P), Subscribe page: select the server, type the\n"
       "login and password and press \"Save Login\".\n"},
      {"dots", "parchlet.test", "Lines that start with a dot", kBen, nullptr, 20,
       "The next line starts with a dot and must arrive unharmed:\n"
       ".like this one\n"
       "..and this one with two.\n"},
      {"long", "parchlet.test", "A longer article", kCleo, nullptr, 12,
       "Paragraph one. Lorem ipsum dolor sit amet, consectetur adipiscing\n"
       "elit, sed do eiusmod tempor incididunt ut labore et dolore magna.\n"
       "\n"
       "Paragraph two. Ut enim ad minim veniam, quis nostrud exercitation\n"
       "ullamco laboris nisi ut aliquip ex ea commodo consequat.\n"
       "\n"
       "Paragraph three. Duis aute irure dolor in reprehenderit in\n"
       "voluptate velit esse cillum dolore eu fugiat nulla pariatur.\n"},
      {"long.1", "parchlet.test", nullptr, kDev, "long", 10,
       "> Paragraph one. Lorem ipsum dolor sit amet\n"
       "\n"
       "Latin again? Somebody fetch a dictionary.\n"},
      {"hello", "parchlet.test", "Test, please ignore", kEmma, nullptr, 6, "Just testing.\n"},
  };
  // These answer articles of the first list, which must be on the server by then. welcome.5
  // answers welcome.4, which answers welcome, so its References value holds those two ids.
  server.late = {
      {"welcome.5", "parchlet.welcome", nullptr, kEmma, "welcome.4", 1,
       "Welcome back, Dev! This one arrived after your first fetch:\n"
       "\"Get new headers\" brings in only what is new.\n"},
      {"fetch.3", "parchlet.help", nullptr, kBen, "fetch.2", 0,
       "For the record: Ctrl+Shift+M sends everything waiting in the outbox.\n"},
  };
  return server;
}

// The second server, for hobbies.
DemoServer SecondServer() {
  DemoServer server;
  // demo.sci.astronomy is left unsubscribed but has an article, so subscribing to it brings
  // something; demo.misc.chat is empty.
  server.groups = {"demo.rec.cooking", "demo.rec.cycling", "demo.sci.astronomy", "demo.misc.chat"};
  server.subscribed = {"demo.rec.cooking", "demo.rec.cycling"};
  // The entries stand by thread, not by age: chain, 70 hours old, comes after bread with 60. Post
  // does the sorting.
  server.articles = {
      {"bread", "demo.rec.cooking", "Sourdough starter keeps dying", kBen, nullptr, 60,
       "Third starter this month. Flour and water, kept on the counter,\n"
       "fed every day. After a week it smells of nail polish and gives up.\n"},
      {"bread.1", "demo.rec.cooking", nullptr, kEmma, "bread", 58,
       "Nail polish means it is hungry. Feed it twice a day for a while.\n"},
      {"bread.2", "demo.rec.cooking", nullptr, kBen, "bread.1", 55,
       "> Feed it twice a day for a while.\n"
       "\n"
       "Trying that now.\n"},
      {"bread.3", "demo.rec.cooking", nullptr, kCleo, "bread", 54,
       "Whole rye flour helps too. Mine lives in the fridge between bakes.\n"},
      {"bread.4", "demo.rec.cooking", nullptr, kBen, "bread.2", 20,
       "Update: it doubled overnight. Thanks, everyone!\n"},
      {"soup", "demo.rec.cooking", "Quick weeknight soups?", kDev, nullptr, 33,
       "Looking for soups that take half an hour at most.\n"},
      {"soup.1", "demo.rec.cooking", nullptr, kAnn, "soup", 32,
       "Red lentils, an onion, a tin of tomatoes, cumin. Twenty minutes.\n"},
      {"soup.2", "demo.rec.cooking", nullptr, kDev, "soup.1", 31, "Made it tonight. Keeper.\n"},
      {"chain", "demo.rec.cycling", "How often do you change your chain?", kCleo, nullptr, 70,
       "Mine has 3000 km on it. Too early to worry?\n"},
      {"chain.1", "demo.rec.cycling", nullptr, kDev, "chain", 69,
       "Measure it. At 0.5 % stretch it is time; past 0.75 % the\n"
       "cassette goes with it.\n"},
      {"chain.2", "demo.rec.cycling", nullptr, kCleo, "chain.1", 68,
       "0.25 %. Plenty of life left.\n"},
      {"tour", "demo.rec.cycling", "Route along the coast this summer", kEmma, nullptr, 24,
       "Planning ten days along the coast. Who has done it?\n"},
      {"tour.1", "demo.rec.cycling", nullptr, kAnn, "tour", 22,
       "Did it two years ago. Book the ferry early.\n"},
      {"tour.2", "demo.rec.cycling", nullptr, kBen, "tour", 21,
       "Pack for rain, whatever the forecast says.\n"},
      {"tour.3", "demo.rec.cycling", nullptr, kEmma, "tour.1", 18, "Ferry booked!\n"},
      {"stars", "demo.sci.astronomy", "Meteor shower tonight", kDev, nullptr, 8,
       "Clear skies forecast. Face north-east after midnight.\n"},
  };
  // soup.3 answers the thread's first article directly, so it becomes a sibling of soup.1 and not
  // a child of soup.2.
  server.late = {
      {"soup.3", "demo.rec.cooking", nullptr, kCleo, "soup", 1,
       "Late to the thread: miso soup takes ten minutes.\n"},
  };
  return server;
}

// Searches both lists, so that a late article finds a parent posted earlier. Keys are compared by
// their text, and an unknown key gives null. The result points into the server's own vectors and
// holds only while they stay unchanged.
const DemoArticle* Find(const DemoServer& server, const char* key) {
  for (const auto* list : {&server.articles, &server.late})
    for (const DemoArticle& article : *list)
      if (std::string(article.key) == key) return &article;
  return nullptr;
}

// Answers take their thread's subject.
std::string SubjectOf(const DemoServer& server, const DemoArticle& article) {
  // Climbs to the thread's first article: from welcome.3 over welcome.2 and welcome.1 to welcome,
  // which gives "Re: Welcome to the demo", with one "Re: " at any depth. Each parent key must name
  // an article of this server, and the chain must end at a null parent.
  const DemoArticle* root = &article;
  while (root->parent != nullptr) root = Find(server, root->parent);
  // Only a first article is its own root, and only there is the subject set, so an answer's null
  // subject is never read.
  return root == &article ? std::string(article.subject) : "Re: " + std::string(root->subject);
}

// Counts newlines, so a body must end with one for its last line to count; "Just testing.\n" gives
// 1.
int CountLines(const std::string& body) { return int(std::count(body.begin(), body.end(), '\n')); }

}  // namespace

const std::vector<DemoServer>& DemoNews::Servers() {
  // Built on the first call and kept until the program ends, so the references handed out stay
  // valid. The order matters: callers pair the index with their own servers.
  static const std::vector<DemoServer> servers = {FirstServer(), SecondServer()};
  return servers;
}

std::string DemoNews::MessageId(const char* key) { return std::string("<") + key + "@demo.parchlet>"; }

std::string DemoNews::References(const DemoServer& server, const DemoArticle& article) {
  std::string references;
  // Climbs from the parent and puts each id in front of those found so far. For welcome.2 that is
  // first welcome.1, then welcome before it, which leaves the oldest first. The article's own id
  // is not part of the value.
  for (const DemoArticle* up = article.parent ? Find(server, article.parent) : nullptr; up != nullptr;
       up = up->parent ? Find(server, up->parent) : nullptr)
    references = MessageId(up->key) + (references.empty() ? "" : " " + references);
  return references;
}

// `articles` is what gets posted, while `server` is where parents are looked up; with the late
// list the parents are found in the other one.
status_t DemoNews::Post(InnServer& inn, const DemoServer& server,
                        const std::vector<DemoArticle>& articles, time_t now) {
  // Oldest first, so that the server numbers them in the order they were written.
  std::vector<DemoArticle> byAge = articles;
  // More hours ago means older, so the larger number goes first: chain (70), chain.1 (69), chain.2
  // (68), then bread (60). Equal ages keep their order in the table. The sort works on a copy, as
  // the caller's list is const.
  std::stable_sort(byAge.begin(), byAge.end(),
                   [](const DemoArticle& a, const DemoArticle& b) { return a.hoursAgo > b.hoursAgo; });
  for (const DemoArticle& article : byAge) {
    // The age is taken from `now` in seconds: 50 hours give a date 180000 seconds earlier, and 0
    // gives `now` itself.
    InnArticle posted{.newsgroups = article.group,
                      .messageId = MessageId(article.key),
                      .subject = SubjectOf(server, article),
                      .from = article.from,
                      .date = Rfc5322Date(now - time_t(article.hoursAgo) * 3600),
                      .references = References(server, article),
                      // INN adds no Lines header; the header list shows it.
                      .extraHeaders = {"Lines: " + std::to_string(CountLines(article.body))},
                      .body = article.body};
    // Stops at the first failure; the articles posted before it stay on the server.
    if (status_t status = inn.Post(posted); status != B_OK) return status;
  }
  return B_OK;
}
