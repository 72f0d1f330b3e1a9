// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/NewsLink.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>

#include "kit/support/Translation.h"

namespace {

// Why a link is refused, in the user's language.
std::string Said(const char* sentence) { return translation::Translated("NewsLink", sentence); }

constexpr uint16 kNewsPort = 119;
constexpr uint16 kSnewsPort = 563;
// What an article's message-id may take, brackets included.
constexpr size_t kMaxMessageId = 250;
// Bounds a group pattern as well as a group's name.
constexpr size_t kMaxGroup = 255;
constexpr size_t kMaxHost = 253;
constexpr size_t kQuotedLength = 80;

// Changes US-ASCII letters only, whatever the locale, and takes negative chars, so it suits raw
// link bytes where std::tolower would not.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
  return lower;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) { return IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'z'); }
bool IsHex(char c) { return IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'f'); }
// Needs a character that passed IsHex; 'B' gives 'b' - 'a' + 10 = 11.
int HexValue(char c) { return IsDigit(c) ? c - '0' : Lower(c) - 'a' + 10; }
// A link's own bytes: printable US-ASCII, without the blank.
bool IsLinkByte(char c) { return c > ' ' && c < 0x7f; }

// Fails the parse with a reason.
struct Refusal {
  // A phrase rather than a sentence: LinkHandler sets it after "can't be opened:" and adds the
  // full stop.
  std::string why;
};

// Decodes once: "%2B" becomes 2 * 16 + 11 = 43, a "+", and "%2541" becomes "%41". The result may
// hold any byte, even a zero or a line break, so callers check it after decoding.
std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    // Both digits must lie inside the text: in "ab%4" the "%" is at 2 and 2 + 2 reaches the size
    // 4, so it is refused before anything past the end is read.
    if (i + 2 >= text.size() || !IsHex(text[i + 1]) || !IsHex(text[i + 2]))
      throw Refusal{Said(PARCH_TRANSLATE_NOOP("NewsLink", "it holds a broken percent escape"))};
    decoded += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
    i += 2;
  }
  return decoded;
}

uint16 Port(std::string_view digits) {
  // At most five digits keep the value under 100000, so the sum below can't overflow. Leading
  // zeros pass: "00119" is 119.
  if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), IsDigit))
    throw Refusal{Said(PARCH_TRANSLATE_NOOP("NewsLink", "its port is not a number from 1 to 65535"))};
  unsigned value = 0;
  for (char c : digits) value = value * 10 + unsigned(c - '0');
  if (value == 0 || value > 65535)
    throw Refusal{Said(PARCH_TRANSLATE_NOOP("NewsLink", "its port is not a number from 1 to 65535"))};
  return uint16(value);
}

// Returns the host in lower case, which LinkHandler relies on when it looks for a server the user
// has.
std::string CheckedHost(std::string_view host) {
  if (host.empty()) throw Refusal{Said(PARCH_TRANSLATE_NOOP("NewsLink", "it names no server"))};
  if (host.front() == '[') {
    // The shortest address in brackets is "[::]", four characters.
    if (host.back() != ']' || host.size() < 4)
      throw Refusal{Said(PARCH_TRANSLATE_NOOP("NewsLink", "its server address is not closed by \"]\""))};
    std::string address(host.substr(1, host.size() - 2));
    in6_addr parsed;
    if (inet_pton(AF_INET6, address.c_str(), &parsed) != 1)
      throw Refusal{Said(PARCH_TRANSLATE_NOOP("NewsLink", "its server address is not an IPv6 address"))};
    // The brackets were removed for inet_pton only; the name keeps them, so that a port can follow
    // without being read as part of the address.
    return Lowered(host);
  }
  bool usable = host.size() <= kMaxHost && host.front() != '.' && host.front() != '-' &&
                host.find("..") == std::string_view::npos &&
                std::all_of(host.begin(), host.end(), [](char c) { return IsAlnum(c) || c == '.' || c == '-' || c == '_'; });
  if (!usable)
    throw Refusal{Said(PARCH_TRANSLATE_NOOP("NewsLink", "its server name holds characters a host name can't hold"))};
  return Lowered(host);
}

// "[userinfo@]host[:port]" as a server file's name; the scheme's own port
// is left out, so that the link finds the server the user added by name.
std::string ServerName(std::string_view authority, uint16 defaultPort) {
  // A user name (or worse, a password) in a link is not kept anywhere.
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.empty()) throw Refusal{Said(PARCH_TRANSLATE_NOOP("NewsLink", "it names no server"))};
  // An IPv6 address holds colons itself, so its end is the bracket. In "[::1]:563" the "]" is at
  // 4, the host ends at 5 and ":563" is left. Without a "]" the whole text goes to CheckedHost,
  // which refuses it.
  size_t hostEnd = authority.front() == '[' ? authority.find(']') : authority.find(':');
  if (authority.front() == '[') hostEnd = hostEnd == std::string_view::npos ? authority.size() : hostEnd + 1;
  if (hostEnd == std::string_view::npos) hostEnd = authority.size();
  std::string name = CheckedHost(authority.substr(0, hostEnd));
  std::string_view rest = authority.substr(hostEnd);
  if (rest.empty() || rest == ":") return name;
  // Only an address in brackets can get here, since any other host ends at its first colon or at
  // the end of the text.
  if (rest.front() != ':')
    throw Refusal{Said(PARCH_TRANSLATE_NOOP("NewsLink", "its server name is followed by something other than a port"))};
  uint16 port = Port(rest.substr(1));
  // With 563 as the default, "host:563" becomes "host"; with 119 it stays "host:563".
  return port == defaultPort ? name : name + ":" + std::to_string(port);
}

bool IsGroupByte(char c) { return IsAlnum(c) || c == '+' || c == '-' || c == '_'; }

// RFC 5536: components of letters, digits, "+", "-" and "_" between dots.
std::string CheckedGroup(const std::string& group) {
  bool usable = !group.empty() && group.size() <= kMaxGroup && group.front() != '.' && group.back() != '.' &&
                group.find("..") == std::string::npos &&
                std::all_of(group.begin(), group.end(), [](char c) { return IsGroupByte(c) || c == '.'; });
  if (!usable)
    throw Refusal{Said(PARCH_TRANSLATE_NOOP(
        "NewsLink", "a newsgroup's name is made of letters, digits, \"+\", \"-\" and \"_\" between dots"))};
  return group;
}

bool IsWildmatByte(char c) { return c == '*' || c == '?' || c == '[' || c == ']' || c == '!' || c == '^'; }

// An empty pattern passes, as "news:" gives. Dots may stand anywhere, unlike in CheckedGroup,
// because a pattern need not be a whole name.
std::string CheckedPattern(const std::string& pattern) {
  bool usable = pattern.size() <= kMaxGroup &&
                std::all_of(pattern.begin(), pattern.end(), [](char c) { return IsGroupByte(c) || c == '.' || IsWildmatByte(c); });
  if (!usable)
    throw Refusal{
        Said(PARCH_TRANSLATE_NOOP("NewsLink", "its group pattern holds characters no newsgroup's name holds"))};
  return pattern;
}

// "id@host", also given as "<id@host>"; what ARTICLE <id> sends.
std::string CheckedMessageId(std::string id) {
  if (id.size() >= 2 && id.front() == '<' && id.back() == '>') id = id.substr(1, id.size() - 2);
  size_t at = id.rfind('@');
  // The 2 stands for the brackets, which are not in the id here, so 248 characters are left for
  // it. The bytes are checked again because decoding can bring in blanks and line breaks that
  // ParseOrThrow saw only as escapes.
  bool usable = id.size() + 2 <= kMaxMessageId && at != std::string::npos && at > 0 && at + 1 < id.size() &&
                std::all_of(id.begin(), id.end(), [](char c) { return IsLinkByte(c) && c != '<' && c != '>'; });
  if (!usable)
    throw Refusal{Said(
        PARCH_TRANSLATE_NOOP("NewsLink", "its message-id is not of the form part@domain in printable characters"))};
  return id;
}

// Decoding comes first, so "%40" marks an article as "@" does. The "@" is looked for before the
// wildcards because a message-id may hold "*" or "!". "comp.*" is a pattern, "comp.lang.c" a
// group.
void ReadRefers(std::string_view path, NewsLink* link) {
  std::string refers = PercentDecoded(path);
  if (refers.find('@') != std::string::npos) {
    link->kind = NewsLink::Kind::kArticle;
    link->messageId = CheckedMessageId(refers);
  } else if (refers.empty() || std::any_of(refers.begin(), refers.end(), IsWildmatByte)) {
    link->kind = NewsLink::Kind::kGroups;
    link->pattern = CheckedPattern(refers);
  } else {
    link->kind = NewsLink::Kind::kGroup;
    link->group = CheckedGroup(refers);
  }
}

// "group" or "group/number"; a "/" in a group's name would come encoded.
void ReadNntpPath(std::string_view path, NewsLink* link) {
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  size_t slash = path.find('/');
  // The path is split before it is decoded, so an encoded "/" does not end the group's name;
  // CheckedGroup then refuses it.
  std::string group = PercentDecoded(path.substr(0, slash));
  if (group.empty()) throw Refusal{Said(PARCH_TRANSLATE_NOOP("NewsLink", "it names no newsgroup after the server"))};
  link->kind = NewsLink::Kind::kGroup;
  link->group = CheckedGroup(group);
  if (slash == std::string_view::npos) return;
  std::string_view digits = path.substr(slash + 1);
  // Sixteen digits fit in 64 bits, so the number can't overflow before it is compared with
  // INT32_MAX. The sum stays 0 when a character is not a digit.
  bool usable = !digits.empty() && digits.size() <= 16 && std::all_of(digits.begin(), digits.end(), IsDigit);
  uint64_t number = 0;
  for (char c : digits) number = usable ? number * 10 + uint64_t(c - '0') : 0;
  if (!usable || number == 0 || number > uint64_t(INT32_MAX))
    throw Refusal{Said(PARCH_TRANSLATE_NOOP("NewsLink", "what follows the newsgroup is not an article number"))};
  link->number = int32(number);
}

NewsLink ParseOrThrow(std::string_view text) {
  if (text.size() > NewsLink::kMaxLength) throw Refusal{Said(PARCH_TRANSLATE_NOOP("NewsLink", "it is too long"))};
  size_t colon = text.find(':');
  // Without a colon the scheme is empty and refused, so colon + 1 below is a true position.
  std::string scheme = Lowered(text.substr(0, colon == std::string_view::npos ? 0 : colon));
  if (scheme != "news" && scheme != "snews" && scheme != "nntp")
    throw Refusal{Said(PARCH_TRANSLATE_NOOP("NewsLink", "it is not a news link (news:, snews: or nntp:)"))};
  std::string_view rest = text.substr(colon + 1);
  if (!std::all_of(rest.begin(), rest.end(), IsLinkByte))
    throw Refusal{
        Said(PARCH_TRANSLATE_NOOP("NewsLink", "it holds blanks or characters that a link must percent-encode"))};
  // This looks at the text as written: a "?" meant as a wildcard passes when it comes as "%3F".
  if (rest.find_first_of("?#") != std::string_view::npos)
    throw Refusal{
        Said(PARCH_TRANSLATE_NOOP("NewsLink", "it holds a \"?\" or \"#\", which a news link has no use for"))};

  NewsLink link;
  link.tls = scheme == "snews";
  std::string_view path = rest;
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (!authority.empty()) link.server = ServerName(authority, link.tls ? kSnewsPort : kNewsPort);
  }
  if (scheme == "nntp") {
    if (link.server.empty())
      throw Refusal{Said(PARCH_TRANSLATE_NOOP("NewsLink", "an nntp: link names its server, as in nntp://host/group"))};
    ReadNntpPath(path, &link);
  } else {
    ReadRefers(path, &link);
  }
  return link;
}
}  // namespace

// Turns the Refusal thrown by the helpers into an empty result, so it does not reach the caller.
// The reason is written only on failure, and why may be null.
std::optional<NewsLink> NewsLink::Parse(std::string_view text, std::string* why) {
  try {
    return ParseOrThrow(text);
  } catch (const Refusal& refusal) {
    if (why) *why = refusal.why;
    return std::nullopt;
  }
}

// Looks at the start only and does not say that the link is well formed. Six characters hold the
// longest scheme, "snews:".
bool NewsLink::HasNewsScheme(std::string_view text) {
  std::string start = Lowered(text.substr(0, 6));
  return start.rfind("news:", 0) == 0 || start.rfind("snews:", 0) == 0 || start.rfind("nntp:", 0) == 0;
}

std::string NewsLink::Quoted(std::string_view text) {
  std::string shown(text);
  // A password in "//user:password@host" is never repeated.
  if (size_t slashes = shown.find("//"); slashes != std::string::npos && shown.find(':') + 1 == slashes) {
    size_t end = std::min(shown.find('/', slashes + 2), shown.size());
    // Searching back from the authority's end finds its last "@" and leaves one in the path, as in
    // a message-id, alone.
    size_t at = shown.rfind('@', end - 1);
    if (at != std::string::npos && at > slashes) shown.replace(slashes + 2, at - slashes - 2, "...");
  }
  // The replacement is done before the cut: cutting first could drop the "@" and leave the start
  // of a password in view.
  text = shown;
  std::string quoted(text.substr(0, kQuotedLength));
  // Control characters become "?", so a line break in the link can't break up the alert. The cast
  // keeps bytes from 0x80 up from counting as less than a blank.
  for (char& c : quoted)
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7f) c = '?';
  if (text.size() > kQuotedLength) quoted += "...";
  return quoted;
}
