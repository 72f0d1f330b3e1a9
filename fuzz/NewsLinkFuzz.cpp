// SPDX-License-Identifier: GPL-3.0-or-later
// A news link comes from a browser, a mail or another process: whatever it
// holds, what the reader yields names one entry directly inside its folder
// (a group, a server file) and can't end an NNTP command.
#include <string>
#include <string_view>

#include "app/NewsLink.h"
#include "fuzz/FuzzCheck.h"
#include "kit/net/ServerAddress.h"
#include "store/SafeName.h"

namespace {

bool Printable(std::string_view text) {
  for (char c : text)
    if (c <= ' ' || c >= 0x7f) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string quoted = NewsLink::Quoted(text);
  FUZZ_CHECK(quoted.size() <= 83);
  for (char c : quoted) FUZZ_CHECK(static_cast<unsigned char>(c) >= ' ' && c != 0x7f);

  std::string why;
  std::optional<NewsLink> link = NewsLink::Parse(text, &why);
  if (!link) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  FUZZ_CHECK(NewsLink::HasNewsScheme(text));
  if (!link->server.empty()) {
    FUZZ_CHECK(IsSafeName(link->server));
    FUZZ_CHECK(Printable(link->server));
    ServerAddress address;
    FUZZ_CHECK(ServerAddress::Parse(link->server, address) == B_OK);
  }
  switch (link->kind) {
    case NewsLink::Kind::kGroup:
      FUZZ_CHECK(IsSafeName(link->group));
      FUZZ_CHECK(Printable(link->group));
      FUZZ_CHECK(link->messageId.empty());
      break;
    case NewsLink::Kind::kArticle:
      FUZZ_CHECK(Printable(link->messageId));
      FUZZ_CHECK(link->messageId.find_first_of("<>") == std::string::npos);
      // Not always a usable file name (".parchlet-part.x@y" is one being
      // written): the store then finds no article under it.
      FUZZ_CHECK(link->group.empty());
      break;
    case NewsLink::Kind::kGroups:
      FUZZ_CHECK(link->pattern.find('/') == std::string::npos);
      FUZZ_CHECK(Printable(link->pattern));
      break;
  }
  if (link->number) FUZZ_CHECK(*link->number > 0);
  return 0;
}
