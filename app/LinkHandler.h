// SPDX-License-Identifier: GPL-3.0-or-later
// A news link followed as far as it goes without a window: it is read,
// the server it names is added and the group it names subscribed, each
// after asking. What is left for a main window to show is the result.
// A malformed link is said in one alert and nothing else is done.
#pragma once

#include <optional>
#include <string>

#include "kit/messaging/SupportDefs.h"

struct NewsLink;

struct LinkRequest {
  enum class Show {
    kRefused,  // malformed: nothing is done
    kNothing,  // the user said no, or a step failed and was alerted
    kWindow,   // a main window, on nothing in particular
    kGroup,    // a subscribed group, maybe one article of it
    kArticle,  // an article by its message-id
  };
  Show show = Show::kNothing;
  std::string group;
  std::optional<int32> number;
  // The group was just subscribed: its first headers are wanted.
  bool subscribed = false;
  std::string messageId;
  // The server the link named, as its file is named; "" for none.
  std::string server;

  static LinkRequest To(Show show) {
    LinkRequest request;
    request.show = show;
    return request;
  }
};

class LinkHandler {
 public:
  static constexpr int32 kYes = 1;

  static LinkRequest Follow(const std::string& text);

 private:
  static bool AddServer(const NewsLink& link, std::string* server);
  static LinkRequest OpenGroup(const NewsLink& link, std::string server);
  static std::string ServerCarrying(const std::string& group);
  static bool Agreed(const std::string& title, const std::string& question, const std::string& yes);
};
