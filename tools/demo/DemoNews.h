// SPDX-License-Identifier: GPL-3.0-or-later
// What the demo's two news servers carry: their groups (some subscribed in
// the demo's home, some left for the Subscribe page) and a few dozen
// articles in threads, some of which arrive only after the first fetch.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "kit/messaging/SupportDefs.h"

class InnServer;

struct DemoArticle {
  const char* key;     // the message-id is "<key@demo.parchlet>"
  const char* group;
  const char* subject;
  const char* from;
  const char* parent;  // key of the answered article, or null
  int hoursAgo;
  const char* body;
};

struct DemoServer {
  std::vector<std::string> groups;      // every group the server carries
  std::vector<std::string> subscribed;  // those the demo's home subscribes
  std::vector<DemoArticle> articles;    // there before the reader starts
  std::vector<DemoArticle> late;        // posted once the home has fetched
};

class DemoNews {
 public:
  // The two servers, first the one reached as 127.0.0.1:PORT, then the one
  // reached as localhost:PORT.
  static const std::vector<DemoServer>& Servers();

  static std::string MessageId(const char* key);
  // The whole References value of an article: its ancestors' ids, oldest
  // first; "" for a thread's first article.
  static std::string References(const DemoServer& server, const DemoArticle& article);

  // Posts the articles to `inn`, dated relative to `now`. B_OK, or the
  // first failure (then inn.Error() says why).
  static status_t Post(InnServer& inn, const DemoServer& server,
                       const std::vector<DemoArticle>& articles, time_t now);
};
