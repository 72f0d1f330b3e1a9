// SPDX-License-Identifier: GPL-3.0-or-later
#include "nntp/AlertText.h"

#include <cctype>
#include <cstring>

#include "kit/support/Translation.h"
#include "nntp/ReplyText.h"

namespace alert_text {
namespace {
// A sentence of the catalogue with its places filled in.
std::string Said(const char* sentence, const std::vector<std::string>& values) {
  // "AlertText" must equal the context in the PARCH_TRANSLATE_NOOP marks, or the catalogue finds
  // nothing for the sentence.
  return translation::Said("AlertText", sentence, values);
}
}  // namespace

// For sentences without places. Nothing is filled in, so a "%1" in the sentence would stay
// visible.
std::string Said(const char* sentence) { return translation::Translated("AlertText", sentence); }

// Chooses between the caller's `text` and the reason in the reply. For kUnopened and kStopped the
// reason stands alone, even when it is empty.
std::string NoReply(const std::string& text, const ServerLine& reply) {
  if (reply.outcome == Outcome::kUnopened || reply.outcome == Outcome::kStopped) return reply.why;
  // The server did respond, with what can't be read.
  if (reply.outcome == Outcome::kCorrupt && !reply.why.empty())
    return char(std::toupper(static_cast<unsigned char>(reply.why[0]))) + reply.why.substr(1);
  // With "No response" as `text` and "timed out" as the reason this gives "No response: timed
  // out"; without a reason `text` stands alone.
  return reply.why.empty() ? text : Said(PARCH_TRANSLATE_NOOP("AlertText", "%1: %2"), {text, reply.why});
}

// Gives a clause in lower case, meant to stand inside a longer sentence, so that it can serve as
// the reason in one of the messages below.
std::string LostReason(const ServerLine& reply) {
  return reply.why.empty() ? Said(PARCH_TRANSLATE_NOOP("AlertText", "the connection was lost")) : reply.why;
}

// Both numbers come from the limits themselves, so the message follows when a limit changes.
std::string SendsTooSlowly(const std::string& server, const ReplyLimits& limits) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "server %1 sends too slowly: under %2 bytes a second for %3"),
              {server, std::to_string(limits.slowRate), ReplyLimits::TimeText(limits.slowSpan)});
}

// A reason recorded in `why` goes before the server's raw line.
std::string Refusal(const ServerLine& reply) { return reply.why.empty() ? reply.line : reply.why; }

// The quotes are part of the sentence, so a translation can use its own kind.
std::string ServerAnswered(const std::string& line) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "the server answered \"%1\""), {line});
}

std::string ConnectionRefused(const std::string& greeting) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "The server refused the connection: %1"), {greeting});
}

std::string CanNotConnect(const std::string& server, const std::string& reason) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "Can not connect to server %1: %2"), {server, reason});
}

// The line goes through reply::WithoutLineEnd because it ends the sentence and would otherwise
// bring its line break along.
std::string LoginNameRefused(const std::string& line) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "The server refused the login name: %1"), {reply::WithoutLineEnd(line.c_str())});
}
std::string LoginRefused(const std::string& line) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "The server refused the login: %1"), {reply::WithoutLineEnd(line.c_str())});
}

// `certificateRefused` decides whether the advice to trust the certificate is added; for other
// causes trusting it would not help.
std::string NotSecure(const std::string& server, const std::string& reason, bool certificateRefused) {
  if (!certificateRefused)
    return Said(PARCH_TRANSLATE_NOOP("AlertText", "Can not connect securely to server %1: %2"), {server, reason});
  // %1 stands in the sentence twice, and Fill replaces each occurrence, so the one server value
  // also completes the command the user can type.
  return Said(PARCH_TRANSLATE_NOOP(
                  "AlertText",
                  "Can not connect securely to server %1: %2; trust this certificate in the preferences or with "
                  "\"parchlet-sync trust %1\" to connect"),
              {server, reason});
}

std::string NoStartTls(const std::string& server) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "Server %1 does not offer STARTTLS, so nothing was sent in clear"),
              {server});
}

std::string StartTlsRefused(const std::string& server, const std::string& reply) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "Server %1 refused STARTTLS: %2"), {server, reply});
}

std::string ReachedInClear(const std::string& server) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "Server %1 is reached in clear; it has no certificate to trust"),
              {server});
}

std::string ServerRefusedConnection(const std::string& server, const std::string& greeting) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "The server %1 refused the connection: %2"), {server, greeting});
}

std::string StartTlsNotOffered(const std::string& server) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "Server %1 does not offer STARTTLS"), {server});
}

// Names the limit on one line's time, where Silent names the one on silence; the two are separate
// fields of ReplyLimits.
std::string NoCompleteLine(const std::string& server, const ReplyLimits& limits) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "server %1 sent no complete line for %2"),
              {server, ReplyLimits::TimeText(limits.lineTime)});
}

std::string Silent(const std::string& server, const ReplyLimits& limits) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "server %1 did not answer for %2"),
              {server, ReplyLimits::TimeText(limits.silence)});
}

// The angle brackets are added here, so `id` comes without them.
std::string ArticleName(const std::string& id) { return Said(PARCH_TRANSLATE_NOOP("AlertText", "article <%1>"), {id}); }

std::string NotConnected(const std::string& server) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "Not connected to server %1"), {server});
}

std::string NoAnswer(const std::string& server) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "Server %1 did not answer"), {server});
}

std::string ServerSaid(const std::string& server, const std::string& refusal) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "server %1 said: %2"), {server, refusal});
}

// `name` is put in as it is, so it can be a phrase such as the one ArticleName makes.
std::string ArticleLost(const std::string& server, const std::string& name, const std::string& why) {
  if (why.empty())
    return Said(PARCH_TRANSLATE_NOOP("AlertText", "the connection to server %1 was lost while %2 came in"),
                {server, name});
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "the connection to server %1 was lost while %2 came in: %3"),
              {server, name, why});
}

// The order of the tests matters: a lost connection first, then a recorded reason, then the reply
// codes that have a sentence of their own, and last the general refusal.
std::string GroupFailed(const ServerLine& reply, const std::string& server, const std::string& group) {
  // No usable answer came, so the code and line must not be read as a refusal.
  if (Gone(reply.outcome)) return NoReply(Said(kNoResponse), reply);
  // A reason already worked out is returned whole, without the group's name or the server's line.
  if (!reply.why.empty()) return reply.why;
  // A 480 still here had no stored login to answer it.
  if (reply.code == kLoginRequired)
    return Said(PARCH_TRANSLATE_NOOP(
                    "AlertText",
                    "Server %1 asks for a login to read %2 (\"%3\"), and none is stored; add one under Preferences "
                    "or with parchlet-sync login"),
                {server, group, reply.line});
  // Kept apart from the general refusal below, so that the user sees that the group is missing on
  // this server, not barred.
  if (reply.code == reply::kNoSuchGroup)
    return Said(PARCH_TRANSLATE_NOOP("AlertText", "Server %1 has no group %2: %3"), {server, group, reply.line});
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "The server refused group %1: %2"), {group, reply::WithoutLineEnd(reply.line.c_str())});
}

// A recorded reason replaces the whole sentence instead of being put into it.
std::string ListRefused(const ServerLine& reply) {
  return reply.why.empty()
             ? Said(PARCH_TRANSLATE_NOOP("AlertText", "The server refused the group list: %1"), {reply::WithoutLineEnd(reply.line.c_str())})
             : reply.why;
}

// `done` is the last article finished, and `first` the one this fetch began with. With first 100
// and last 200, a `done` of 120 gives "after article 120 of 200".
std::string HeadersStopped(const std::string& group, int64 first, int64 last, int64 done, const std::string& reason) {
  if (done >= first)
    return Said(PARCH_TRANSLATE_NOOP(
                    "AlertText", "Headers of %1 stopped after article %2 of %3: %4; the next fetch goes on from there"),
                {group, std::to_string(done), std::to_string(last), reason});
  // Nothing was finished, so `done` lies below `first` and would name an article outside this
  // fetch; "at article 100 of 200" is said instead.
  return Said(PARCH_TRANSLATE_NOOP("AlertText",
                                   "Headers of %1 stopped at article %2 of %3: %4; the next fetch goes on from there"),
              {group, std::to_string(first), std::to_string(last), reason});
}

std::string StoppedByUser(const std::string& group, int64 doneThrough) {
  // `doneThrough` is finished already, so the next fetch starts one higher: 120 gives 121.
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "Stopped; %1 goes on from article %2 next time"),
              {group, std::to_string(doneThrough + 1)});
}

std::string BrokenStream(const std::string& server) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "server %1 sent a compressed stream that is broken"), {server});
}

std::string ListNotStored(status_t status) {
  // strerror wants the positive number, hence the minus sign: -ENOSPC becomes ENOSPC and its text.
  // That text comes from the C library, not from this catalogue.
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "The group list could not be stored: %1; the stored list was kept"),
              {std::strerror(-status)});
}

// Three numbers that are easy to mix up: `high` is the server's last article now, `noted` the
// higher one fetched before, and `first` the one where fetching starts again. They fill %3, %4 and
// %5 in that order.
std::string Renumbered(const std::string& server, const std::string& group, int64 high, int64 noted, int64 first) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText",
                                   "Server %1 renumbered %2: its last article is %3, below article %4 fetched before; the "
                                   "group is fetched again from article %5, and the articles stored already stay as they "
                                   "are"),
              {server, group, std::to_string(high), std::to_string(noted), std::to_string(first)});
}

std::string NoNewArticles(const std::string& server, const std::string& group, int64 first, int64 last) {
  // Both ends count, hence the + 1: from 101 to 150 makes 50 numbers. The count takes %3, ahead of
  // the two ends.
  return Said(PARCH_TRANSLATE_NOOP("AlertText",
                                   "Server %1 gave no new article of %2 in the %3 numbers from %4 to %5; this fetch "
                                   "stopped there, the next one goes on after them"),
              {server, group, std::to_string(last - first + 1), std::to_string(first), std::to_string(last)});
}

// The singular is a whole sentence of its own, because a translation may need more than another
// noun. Its "1" is written out, so only the group is filled in.
std::string Unnamed(const std::string& group, int64 count) {
  if (count == 1)
    return Said(PARCH_TRANSLATE_NOOP("AlertText",
                                     "Headers of %1: 1 article was left out, as the server gave no usable message-id "
                                     "for it"),
                {group});
  // Every count other than 1 comes here, 0 included; %2 is the count.
  return Said(PARCH_TRANSLATE_NOOP("AlertText",
                                   "Headers of %1: %2 articles were left out, as the server gave no usable message-id "
                                   "for them"),
              {group, std::to_string(count)});
}

// Statuses are negative errno values.
std::string NotStored(const std::string& name, status_t status) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "article %1 could not be stored (%2)"), {name, std::strerror(-status)});
}

// `statusLine` goes in unchanged, so a line end has to be off before the call.
std::string BodyRefused(int32 number, const std::string& statusLine) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "The server refused the body of article %1: %2"),
              {std::to_string(number), statusLine});
}

// `why` is the engine's reason when it ended the connection itself.
std::string BodyLost(int32 number, const std::string& why) {
  // With a reason the sentence does not speak of a lost connection, since the reason may be
  // something else.
  if (!why.empty())
    return Said(
        PARCH_TRANSLATE_NOOP("AlertText", "The body of article %1 was not stored: %2; fetch it again to read it"),
        {std::to_string(number), why});
  return Said(
      PARCH_TRANSLATE_NOOP("AlertText",
                           "The connection was lost while the body of article %1 came in; fetch it again to read it"),
      {std::to_string(number)});
}

// Speaks of one body only; BodiesStopped is the variant that also says the whole fetch of bodies
// ended.
std::string BodyNotStored(int32 number, status_t status) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "The body of article %1 could not be stored: %2"),
              {std::to_string(number), std::strerror(-status)});
}

// The disk takes no more: the bodies after it are not asked for.
std::string BodiesStopped(int32 number, status_t status) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText",
                                   "The body of article %1 could not be stored: %2; the fetch of bodies stopped there"),
              {std::to_string(number), std::strerror(-status)});
}

std::string AnotherArticle(const std::string& askedId, int32 number, const std::string& statusLine) {
  // The id the server sent is read from its status line and takes %1, while the id asked for takes
  // %2. When no id can be read, the brackets stay empty.
  return Said(PARCH_TRANSLATE_NOOP(
                  "AlertText",
                  "The server answered with article <%1> when asked for <%2> (number %3); its body was not stored"),
              {reply::MessageId(statusLine).value_or(""), askedId, std::to_string(number)});
}

std::string PostLine(int32 code, const std::string& line) {
  std::string number = std::to_string(code);
  // Keeps the code from showing twice. For 441, "441 failed" stays as it is, "failed" becomes "441
  // failed", and an empty line gives just "441".
  if (line.rfind(number, 0) == 0) return line;
  return line.empty() ? number : number + " " + line;
}

std::string PostRefused(const std::optional<std::string>& subject, const std::string& name, const std::string& said) {
  std::string line = reply::WithoutLineEnd(said.c_str());
  // Tests whether a subject was given, not whether it has text, so an empty one still gives this
  // form with empty quotes. The name moves to %2 and the line to %3, unlike in the sentence below.
  if (subject) return Said(PARCH_TRANSLATE_NOOP("AlertText", "The server refused the article \"%1\" (%2): %3"), {*subject, name, line});
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "The server refused the article %1: %2"), {name, line});
}

std::string SelectingGroup(const std::string& group) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "Selecting group %1"), {group});
}

std::string Connecting(const std::string& server) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "Connecting to server %1"), {server});
}

std::string ReceivingHeader(int64 number, const std::string& group) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "Receiving header %1 of group %2"), {std::to_string(number), group});
}

std::string NothingOlder(const std::string& group) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "Group %1 has nothing older on the server"), {group});
}

std::string RetrievingBodyLines(int32 number) {
  // Ends open, with a colon and a space: the count is not filled in here, unlike in
  // FetchingByIdLines, which takes it as a value. The trailing space is part of the text the
  // catalogue is asked for.
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "Retrieving body %1 lines: "), {std::to_string(number)});
}

std::string RetrievingBodies(const std::string& group, size_t at, size_t total) {
  // `at` is shown as given, so a count that starts at 1 is expected for the last body to read "5
  // of 5".
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "Retrieving bodies of %1: %2 of %3"),
              {group, std::to_string(at), std::to_string(total)});
}

std::string FetchingById(const std::string& name, const std::string& server) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "Fetching %1 from server %2"), {name, server});
}

std::string FetchingByIdLines(const std::string& name, int64 lines) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "Fetching %1 lines: %2"), {name, std::to_string(lines)});
}

// One sentence serves each count, so 1 gives "Received 1 newsgroups"; Unnamed shows how a separate
// singular is done.
std::string ReceivedGroups(size_t count) {
  return Said(PARCH_TRANSLATE_NOOP("AlertText", "Received %1 newsgroups"), {std::to_string(count)});
}

}  // namespace alert_text
