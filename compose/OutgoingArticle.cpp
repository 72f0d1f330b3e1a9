// SPDX-License-Identifier: GPL-3.0-or-later
#include "compose/OutgoingArticle.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <random>

#include "compose/MimeEncoding.h"
#include "compose/OutboxWriter.h"
#include "compose/PostingPlan.h"
#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "core/Version.h"
#include "datetime/Rfc5322Date.h"
#include "kit/messaging/Team.h"
#include "kit/support/Translation.h"
#include "store/Identities.h"
#include "store/NewsDirs.h"
#include "store/UserFile.h"

namespace {

// A sentence of the catalogue in the user's language, its places filled.
std::string Said(const char* sentence, const std::vector<std::string>& values = {}) {
  // The context given here must match the one in the PARCH_TRANSLATE_NOOP marks below, or the
  // sentences would not be found in the catalogue.
  return translation::Said("OutgoingArticle", sentence, values);
}

// Both CR and LF count as line breaks; an empty text is one line.
bool IsOneLine(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

// Cuts at a character boundary, so that a cut address stays valid UTF-8.
std::string CutTo(const std::string& text, size_t length) {
  // A text that fits is returned whole, which also keeps text[length] below within bounds. UTF-8
  // continuation bytes have the form 10xxxxxx, so the loop steps back while the first byte to be
  // dropped is one of them. Cutting "aé" (3 bytes) to 2 moves back to 1 and gives "a".
  if (text.size() <= length) return text;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  return text.substr(0, length);
}

// Letters, digits and "-" in labels that dots separate; nothing else can
// stand in a message-id without quoting.
bool IsHostName(const std::string& domain) {
  if (domain.empty() || domain.size() > OutgoingArticle::kMaxIdDomain) return false;
  // True while the current label has no character yet. A dot in that state means an empty label,
  // so ".a" and "a..b" fail in the loop, and "a." fails at the final return.
  bool labelStart = true;
  for (char c : domain) {
    if (c == '.') {
      if (labelStart) return false;
      labelStart = true;
      continue;
    }
    // The cast matters: isalnum is undefined for negative values, which bytes above 127 can be
    // where char is signed.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    labelStart = false;
  }
  return !labelStart;
}

}  // namespace

OutgoingArticle::OutgoingArticle(const ArticleDraft& draft) : draft_(draft) {}

std::string OutgoingArticle::Newsreader() { return std::string("Parchlet ") + version::Number() + " (Linux)"; }

// Gathers and checks the sender, server, outbox and date first, then adds the signature, builds
// the header and hands everything to OutboxWriter, the one step that creates a file. Keep new
// checks above that step, so that a refusal leaves nothing in the outbox.
std::string OutgoingArticle::Save(time_t now) const {
  CheckDraft();
  Sender sender = ReadSender();
  std::string server = ReadPostServer();
  BDirectory outbox = alldirs->Outbox();
  if (outbox.InitCheck() != B_OK)
    throw PLDirectoryError(Said(PARCH_TRANSLATE_NOOP("OutgoingArticle", "Can not find outgoing directory")));
  std::string date = Rfc5322Date(now);
  if (date.empty()) throw PLError(Said(PARCH_TRANSLATE_NOOP("OutgoingArticle", "Can not read the local time")));

  // Save is const and draft_ stays as the user wrote it; the signature goes into this copy. From
  // here on the copy must be used, since the header, line count and encoding depend on the signed
  // body.
  ArticleDraft draft = draft_;
  if (draft.withSignature && !sender.signature.empty() && !HasSignature(draft.body)) {
    draft.body = Signed(draft.body, sender.signature);
    // The count from the compose view doesn't include the signature, so it is taken again.
    draft.bodyLines = CountLines(draft.body);
  }
  std::string header = HeaderBlock(draft, sender, date, MessageId(now, sender.email));
  // Must give the same answer as the Content-Transfer-Encoding choice in HeaderBlock: a body
  // encoded without the header saying so, or the reverse, would be shown garbled. Both look at the
  // signed body before encoding.
  bool quoted = !IsPlainAscii(draft, sender) && mime_encoding::NeedsQuotedPrintable(draft.body);
  // The From attribute and the subject are stored unencoded, unlike their header lines, and the
  // line count is that of the unencoded body.
  return OutboxWriter(outbox).Write(FileName(now, sender.email),
                                    {sender.name + " <" + sender.email + ">", draft.subject,
                                     draft.newsgroups, date, draft.bodyLines, server},
                                    header, quoted ? mime_encoding::QuotedPrintable(draft.body) : draft.body);
}

// These texts end up in header lines, where a line break would end the field and make the rest
// read as another header. The subject and newsgroups refusals carry a code, so that the compose
// window can tell them apart.
void OutgoingArticle::CheckDraft() const {
  if (!IsOneLine(draft_.subject))
    throw PLException(Said(PARCH_TRANSLATE_NOOP("OutgoingArticle", "The subject must be one line")),
                      kSubjectNotOneLine);
  if (!IsOneLine(draft_.newsgroups))
    throw PLDirectoryError(Said(PARCH_TRANSLATE_NOOP("OutgoingArticle", "Directory for newsgroup not found")),
                           kGroupsNotOneLine);
  if (!IsOneLine(draft_.answeredId))
    throw PLException(Said(PARCH_TRANSLATE_NOOP("OutgoingArticle", "The answered article's message-id is not usable")));
  for (const std::string& line : draft_.extraHeaders)
    if (!IsOneLine(line))
      throw PLException(Said(PARCH_TRANSLATE_NOOP("OutgoingArticle", "Every header line must be one line")));
}

OutgoingArticle::Sender OutgoingArticle::ReadSender() const {
  BDirectory settings = alldirs->Settings();
  if (settings.InitCheck() != B_OK)
    throw PLDirectoryError(Said(PARCH_TRANSLATE_NOOP("OutgoingArticle", "Can not find settings directory")));
  // chosen points into this vector, so the vector has to stay alive and unchanged until the sender
  // is filled.
  std::vector<Identity> all = identities::LoadAll();
  const Identity* chosen = &identities::Choose(all, draft_.newsgroups);
  // An identity named in the draft overrides the one chosen by newsgroups. The default identity is
  // the entry with an empty label. A label that is gone raises an exception rather than falling
  // back, so the article doesn't go out under another name.
  if (draft_.identity) {
    auto named = std::find_if(all.begin(), all.end(), [&](const Identity& identity) {
      return identities::IsDefault(*draft_.identity) ? identity.label.empty() : identity.label == *draft_.identity;
    });
    if (named == all.end())
      throw PLException(
          Said(PARCH_TRANSLATE_NOOP("OutgoingArticle", "The identity \"%1\" is not there any more; choose another one"),
               {*draft_.identity}));
    chosen = &*named;
  }
  // The default identity takes its name, address and organisation from the user file, the others
  // carry their own. Reply-to and signature are left empty here and filled the same way for both
  // below.
  Sender sender = chosen->label.empty() ? DefaultSender(settings)
                                        : Sender{chosen->name, chosen->email, chosen->organization, "", ""};
  // Reply-To is written for every article, so an identity without one gets its own address.
  sender.replyTo = chosen->replyTo.empty() ? sender.email : chosen->replyTo;
  sender.signature = identities::SignatureOf(*chosen);
  // Another program may have written these; a line break would end the header.
  if (!IsOneLine(sender.email) || !IsOneLine(sender.name) || !IsOneLine(sender.replyTo))
    throw PLAttributeError(
        Said(PARCH_TRANSLATE_NOOP("OutgoingArticle", "The user name and e-mail address must be one line each")));
  if (!IsOneLine(sender.organization))
    throw PLAttributeError(Said(PARCH_TRANSLATE_NOOP("OutgoingArticle", "The organisation must be one line")));
  return sender;
}

// The user file's values, each checked as it always was.
OutgoingArticle::Sender OutgoingArticle::DefaultSender(const BDirectory& settings) {
  UserFile user(settings);
  if (user.Open(false) != B_OK)
    throw PLFileError(Said(PARCH_TRANSLATE_NOOP("OutgoingArticle", "Can not find settings file")), kNoSettingsFile);
  Sender sender;
  // A result below 1 covers a failed read as well as an empty value; address and name are both
  // required.
  if (user.Read(UserFile::kAttrEmail, &sender.email) < 1)
    throw PLAttributeError(Said(PARCH_TRANSLATE_NOOP("OutgoingArticle", "Can not read users email address")),
                           kNoAddress);
  if (user.Read(UserFile::kAttrName, &sender.name) < 1)
    throw PLAttributeError(Said(PARCH_TRANSLATE_NOOP("OutgoingArticle", "Can not read users name")), kNoName);
  // Optional: none set writes no field.
  if (user.Read(UserFile::kAttrOrganization, &sender.organization) < 1) sender.organization.clear();
  return sender;
}

std::string OutgoingArticle::ReadPostServer() const {
  PostingPlan plan = PlanPosting(draft_.newsgroups, draft_.fromGroup);
  std::string refusal = plan.Refusal();
  // A cancel names the groups its article went to, whatever the lists say
  // of them now; it only needs a server.
  bool control = std::any_of(draft_.extraHeaders.begin(), draft_.extraHeaders.end(),
                             [](const std::string& line) { return line.rfind("Control:", 0) == 0; });
  // A refusal is passed over only when the article needs just a server and the plan has one. A
  // cancel for a group that has left the lists is saved if a server was found; with no server,
  // even a cancel is refused.
  bool serverOnly = control || !draft_.checkGroups;
  if (!refusal.empty() && !(serverOnly && !plan.server.empty())) throw PLException(refusal);
  return plan.server;
}

// Each line ends in "\n" and the empty line at the end separates header from body; DraftOf splits
// the stored file at that point. The draft passed in must already have its signature, because the
// encoding lines depend on the body.
std::string OutgoingArticle::HeaderBlock(const ArticleDraft& draft, const Sender& sender, const std::string& date,
                                         const std::string& messageId) {
  std::string header;
  header += "From: " + mime_encoding::Phrase(sender.name) + " <" + sender.email + ">\n";
  header += "Reply-To: " + sender.replyTo + "\n";
  if (!sender.organization.empty()) header += "Organization: " + mime_encoding::Text(sender.organization) + "\n";
  header += "Subject: " + mime_encoding::Text(draft.subject) + "\n";
  header += "X-Newsreader: " + Newsreader() + "\n";
  // Splitting and joining again normalizes the list: "a, b,,c" goes out as "a,b,c".
  header += "Newsgroups: " + Joined(GroupNames(draft.newsgroups)) + "\n";
  header += "Date: " + date + "\n";
  header += "Message-ID: " + messageId + "\n";
  // ReferencesText brings its own line end, while the extra headers are stored without one and get
  // it here.
  if (draft.IsFollowup()) header += ReferencesText(draft.references, draft.answeredId);
  for (const std::string& line : draft.extraHeaders) header += line + "\n";
  // Plain ASCII goes as it always did; anything else says what it is.
  if (!IsPlainAscii(draft, sender)) {
    header += "MIME-Version: 1.0\n";
    header += "Content-Type: text/plain; charset=UTF-8\n";
    header += std::string("Content-Transfer-Encoding: ") +
              (mime_encoding::NeedsQuotedPrintable(draft.body) ? "quoted-printable" : "8bit") + "\n";
  }
  header += "\n";
  return header;
}

// The organisation counts too, since it is written as a header field. One non-ASCII character in
// any of the four is enough to add the MIME lines.
bool OutgoingArticle::IsPlainAscii(const ArticleDraft& draft, const Sender& sender) {
  return mime_encoding::IsAscii(draft.subject) && mime_encoding::IsAscii(sender.name) &&
         mime_encoding::IsAscii(sender.organization) &&
         mime_encoding::IsAscii(draft.body);
}

// The delimiter must stand on a line of its own, so a body without a final line end gets one
// first: "Hi" and "Bob" give "Hi\n-- \nBob\n". The blank after the dashes is part of the delimiter
// and is what HasSignature looks for.
std::string OutgoingArticle::Signed(const std::string& body, const std::string& signature) {
  std::string text = body;
  if (!text.empty() && text.back() != '\n') text += "\n";
  text += "-- \n" + signature;
  if (text.back() != '\n') text += "\n";
  return text;
}

bool OutgoingArticle::HasSignature(const std::string& body) {
  // The added line break lets a delimiter on the very first line match. The second test finds one
  // that ends the body without a line end, so a body of just "-- " counts as signed.
  std::string text = "\n" + body;
  return text.find("\n-- \n") != std::string::npos ||
         (text.size() >= 4 && text.compare(text.size() - 4, 4, "\n-- ") == 0);
}

std::vector<std::string> OutgoingArticle::GroupNames(const std::string& newsgroups) {
  std::vector<std::string> names;
  size_t start = 0;
  // The test is <= so that the piece after the last comma is visited too; an empty one is dropped
  // like any blank piece. An empty text runs the loop once and gives no names.
  while (start <= newsgroups.size()) {
    size_t comma = newsgroups.find(',', start);
    if (comma == std::string::npos) comma = newsgroups.size();
    std::string name = newsgroups.substr(start, comma - start);
    size_t first = name.find_first_not_of(" \t"), last = name.find_last_not_of(" \t");
    if (first != std::string::npos) names.push_back(name.substr(first, last - first + 1));
    start = comma + 1;
  }
  return names;
}

std::string OutgoingArticle::Joined(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ",") + name;
  return joined;
}

// The stamp comes first, so names sort by time. It is normally 16 characters, which leaves 255 - 5
// - 16 = 234 bytes for the address; the 5 are for the suffix OutboxWriter adds when the name is
// taken.
std::string OutgoingArticle::FileName(time_t now, const std::string& email) {
  struct tm local {};
  localtime_r(&now, &local);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d.%02d%02d%02d.", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  std::string address = email;
  for (char& c : address)
    if (c == '/') c = '_';
  size_t room = kMaxNameLength - OutboxWriter::kSuffixRoom - std::string(stamp).size();
  return stamp + CutTo(address, room);
}

// Time, process, a counter and random bits: two saves never share a left
// part, not in the same second nor after a restart.
std::string OutgoingArticle::MessageId(time_t now, const std::string& email) {
  // Atomic, so saves on different threads of this process get different numbers.
  static std::atomic<uint64> counter{0};
  std::random_device random;
  uint64 bits = (uint64(random()) << 32) ^ random();
  char left[96];
  // At their longest the three numbers take 20 characters each, and with 16 hex digits and three
  // dots that is 79, so the buffer holds them with room left.
  std::snprintf(left, sizeof left, "%lld.%lld.%llu.%016llx", static_cast<long long>(now),
                static_cast<long long>(current_team()), static_cast<unsigned long long>(++counter),
                static_cast<unsigned long long>(bits));
  return std::string("<") + left + "@" + IdDomain(email) + ">";
}

// The address's domain when it is a plain host name, else kFallbackDomain.
std::string OutgoingArticle::IdDomain(const std::string& email) {
  // The last "@" counts, since a quoted left part may contain one itself. No "@" gives an empty
  // domain, which IsHostName refuses, so the fallback is used.
  size_t at = email.rfind('@');
  std::string domain = at == std::string::npos ? std::string() : email.substr(at + 1);
  return IsHostName(domain) ? domain : std::string(kFallbackDomain);
}

// One blank after the colon: servers keep a second one in the overview's
// field, and readers that take that field as it stands see no parent.
std::string OutgoingArticle::ReferencesText(const std::string& references,
                                            const std::string& answeredId) {
  // answeredId is expected without angle brackets, which are added here. The existing field is
  // passed in with its "References: " prefix: "References: <a>\n" and "b" give "References: <a>\n
  // <b>\n", where the leading blank marks the second line as a continuation.
  if (references.empty()) return "References: <" + answeredId + ">\n";
  std::string text = references;
  if (text.back() != '\n') text += "\n";
  return text + " <" + answeredId + ">\n";
}

int32 OutgoingArticle::CountLines(const std::string& text) {
  int32 lines = 0;
  for (char c : text)
    if (c == '\n') ++lines;
  // Counts a last line that has no line end: "a\nb" gives 2, "a\n" gives 1.
  if (!text.empty() && text.back() != '\n') ++lines;
  return lines;
}

bool SaveArticleToOut(const ArticleDraft& draft, BMessage* message) {
  try {
    std::string name = OutgoingArticle(draft).Save();
    // Added only after a successful save, so on failure the message goes back unchanged. Only the
    // PLException family is caught here; other exceptions pass on to the caller.
    message->AddString(field::kMessageId, name);
    return true;
  } catch (const PLException& error) {
    error.Alert(B_WARNING_ALERT);
    return false;
  }
}
