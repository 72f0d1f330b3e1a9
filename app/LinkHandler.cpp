// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LinkHandler.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "app/NewsLink.h"
#include "core/PLException.h"
#include "kit/interface/Alert.h"
#include "kit/support/Translation.h"
#include "prefs/GroupBrowser.h"
#include "prefs/ServerList.h"
#include "prefs/Subscriptions.h"
#include "store/GroupFolder.h"
#include "store/NewsDirs.h"

namespace {

// A sentence of the catalogue in the user's language, its places filled.
std::string Said(const char* sentence, const std::vector<std::string>& values = {}) {
  return translation::Said("LinkHandler", sentence, values);
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char above 0x7f can be.
std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// The server as the user added it, whatever the case of its host.
std::string ExistingServer(const std::string& name) {
  // Only the stored name is lowered: the argument must be lower case already, as NewsLink::Parse
  // leaves a link's host. The result keeps the user's spelling; "" means that none matched.
  for (const std::string& server : prefs::ReadServers())
    if (Lowered(server) == name) return server;
  return "";
}
}  // namespace

LinkRequest LinkHandler::Follow(const std::string& text) {
  std::string why;
  std::optional<NewsLink> link = NewsLink::Parse(text, &why);
  if (!link) {
    PLException(Said(PARCH_TRANSLATE_NOOP("LinkHandler", "The link \"%1\" can't be opened: %2."),
                     {NewsLink::Quoted(text), why}))
        .Alert(B_WARNING_ALERT);
    return LinkRequest::To(LinkRequest::Show::kRefused);
  }
  try {
    std::string server;
    // The server is settled before the group or article, so a no here ends the link with the
    // default kNothing, even for a group already subscribed.
    if (!link->server.empty() && !AddServer(*link, &server)) return {};
    switch (link->kind) {
      case NewsLink::Kind::kGroup: return OpenGroup(*link, server);
      case NewsLink::Kind::kArticle: {
        LinkRequest article = LinkRequest::To(LinkRequest::Show::kArticle);
        article.messageId = link->messageId;
        article.server = server;
        return article;
      }
      // A link to a pattern of groups, or to none, has nothing to select; its server may have been
      // added above all the same.
      case NewsLink::Kind::kGroups: break;
    }
    return LinkRequest::To(LinkRequest::Show::kWindow);
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
    return {};
  }
}

// A server the user has is used as it is set up; a new one is added only
// when the user agrees, over TLS for snews:.
bool LinkHandler::AddServer(const NewsLink& link, std::string* server) {
  // The out parameter is overwritten even when nothing matches, so it stays "" when the user says
  // no.
  if (*server = ExistingServer(link.server); !server->empty()) return true;
  std::string question =
      link.tls
          ? Said(PARCH_TRANSLATE_NOOP("LinkHandler",
                                      "The link names the news server %1 (over TLS), which is not set up. Add it?"),
                 {link.server})
          : Said(PARCH_TRANSLATE_NOOP("LinkHandler", "The link names the news server %1, which is not set up. Add it?"),
                 {link.server});
  const std::string add = Said(PARCH_TRANSLATE_NOOP("LinkHandler", "Add server"));
  if (!Agreed(add, question, add))
    return false;
  prefs::AddServer(link.server, link.tls ? ServerSecurity::kTls : ServerSecurity::kPlain);
  *server = link.server;
  return true;
}

// A group not subscribed is, when the user agrees, from the server the
// link named, else one whose stored group list holds it, else the first.
LinkRequest LinkHandler::OpenGroup(const NewsLink& link, std::string server) {
  LinkRequest request = LinkRequest::To(LinkRequest::Show::kGroup);
  request.group = link.group;
  request.number = link.number;
  // A subscribed group goes straight back with the subscribed flag still false, so BApp asks for
  // no fetch; the server the link named plays no part.
  if (GroupFolder(alldirs->News(), link.group).IsGroup()) return request;
  if (server.empty()) server = ServerCarrying(link.group);
  if (server.empty()) {
    PLException(Said(PARCH_TRANSLATE_NOOP("LinkHandler",
                                          "To read %1, add a news server first under Application > Preferences "
                                          "(Subscribe page: type its name after \"Add\" and press Enter)."),
                     {link.group}))
        .Alert(B_INFO_ALERT);
    return LinkRequest::To(LinkRequest::Show::kWindow);
  }
  const std::string subscribe = Said(PARCH_TRANSLATE_NOOP("LinkHandler", "Subscribe"));
  if (!Agreed(subscribe,
              Said(PARCH_TRANSLATE_NOOP("LinkHandler", "You are not subscribed to %1. Subscribe to it on server %2?"),
                   {link.group, server}),
              subscribe))
    return {};
  // The flag is set only after Subscribe returns. BApp reads it to tell the windows of the change
  // before one is asked to show the group.
  prefs::Subscribe(server, link.group);
  request.subscribed = true;
  return request;
}

// Takes the first server, in the order of ReadServers, whose list holds the exact name. With
// servers a and b and the group only in b's list the answer is b; in neither list it is a, which
// the user still has to agree to; with no servers it is "".
std::string LinkHandler::ServerCarrying(const std::string& group) {
  std::vector<std::string> servers = prefs::ReadServers();
  for (const std::string& server : servers) {
    std::vector<std::string> names = prefs::ReadGroups(server, group);
    if (std::find(names.begin(), names.end(), group) != names.end()) return server;
  }
  return servers.empty() ? "" : servers.front();
}

bool LinkHandler::Agreed(const std::string& title, const std::string& question, const std::string& yes) {
  const std::string cancel = Said(PARCH_TRANSLATE_NOOP("LinkHandler", "Cancel"));
  // Go returns the index of the button pressed: Cancel is 0 and the agreeing button 1, which is
  // kYes. Swapping the two would turn a no into a yes.
  BAlert ask(title.c_str(), question.c_str(), cancel.c_str(), yes.c_str(), nullptr, B_WIDTH_AS_USUAL, B_IDEA_ALERT);
  return ask.Go() == kYes;
}
