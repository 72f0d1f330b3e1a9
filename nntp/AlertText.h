// SPDX-License-Identifier: GPL-3.0-or-later
// The sentences the engine shows the user when a server refuses, a
// connection fails or a fetch stops: in one place, so that their wording
// is changed here and nowhere else.
#pragma once

#include <optional>
#include <string>

#include "kit/messaging/SupportDefs.h"
#include "kit/support/Translation.h"
#include "nntp/ReplyLimits.h"
#include "nntp/ServerLine.h"

namespace alert_text {

// A fixed sentence of these (kNoGreeting...) in the user's language.
std::string Said(const char* sentence);

// A request that got no reply: `text`, with the reason the connection
// ended where the engine knows it; "" (nothing more to say) where opening
// the connection failed and said so already.
std::string NoReply(const std::string& text, const ServerLine& reply);
// Why a connection ended, for the middle of a sentence.
std::string LostReason(const ServerLine& reply);
// A reply that came slower than the limits allow, for the middle of one.
std::string SendsTooSlowly(const std::string& server, const ReplyLimits& limits);
// A refusal in the server's own words, or the engine's sentence where it
// could not get past one (a login that failed).
std::string Refusal(const ServerLine& reply);
// "the server answered "502 access denied"".
std::string ServerAnswered(const std::string& line);

// Connecting and logging in.
std::string ConnectionRefused(const std::string& greeting);
std::string CanNotConnect(const std::string& server, const std::string& reason);
// Reasons for CanNotConnect and StartTlsRefused.
inline constexpr const char* kNotHostAndPort = PARCH_TRANSLATE_NOOP("AlertText", "not a host name with a port");
inline constexpr const char* kConnectionClosed = PARCH_TRANSLATE_NOOP("AlertText", "the connection was closed");
inline constexpr const char* kNoResponse = PARCH_TRANSLATE_NOOP("AlertText", "Server didn't respond");
inline constexpr const char* kNoGreeting = PARCH_TRANSLATE_NOOP("AlertText", "Didn't find welcome message");
inline constexpr const char* kNameAlone =
    PARCH_TRANSLATE_NOOP("AlertText", "Authorisation was already ok with login only, no password sent");
inline constexpr const char* kNoAnswerToName =
    PARCH_TRANSLATE_NOOP("AlertText", "The server did not answer the login name");
inline constexpr const char* kNoAnswerToPassword =
    PARCH_TRANSLATE_NOOP("AlertText", "The server did not answer the password");
// `line` is the server's reply to the login name or to the password.
std::string LoginNameRefused(const std::string& line);
std::string LoginRefused(const std::string& line);
// TLS: `reason` why the certificate or the handshake failed.
std::string NotSecure(const std::string& server, const std::string& reason, bool certificateRefused);
std::string NoStartTls(const std::string& server);
std::string StartTlsRefused(const std::string& server, const std::string& reply);
// The certificate check: a server that takes no TLS, or refused to begin.
std::string ReachedInClear(const std::string& server);
std::string ServerRefusedConnection(const std::string& server, const std::string& greeting);
std::string StartTlsNotOffered(const std::string& server);
// A reply that stopped coming: no complete line, or nothing at all, for
// the time allowed.
std::string NoCompleteLine(const std::string& server, const ReplyLimits& limits);
std::string Silent(const std::string& server, const ReplyLimits& limits);

// GROUP: refused, a group the server does not have, a login asked for and
// none stored, or no reply.
std::string GroupFailed(const ServerLine& reply, const std::string& server, const std::string& group);

// A header fetch that stopped after `done` (below `first`: before any).
std::string HeadersStopped(const std::string& group, int64 first, int64 last, int64 done, const std::string& reason);
std::string StoppedByUser(const std::string& group, int64 doneThrough);
// The compressed stream of `server` can not be inflated.
std::string BrokenStream(const std::string& server);
// The disk refused the list: what was stored stays.
std::string ListNotStored(status_t status);
// The server's last number of `group` is below `noted`, fetched before:
// the group goes on from `first`.
std::string Renumbered(const std::string& server, const std::string& group, int64 high, int64 noted, int64 first);
// A run of numbers without a new article ended the fetch.
std::string NoNewArticles(const std::string& server, const std::string& group, int64 first, int64 last);
// `count` headers came without a usable message-id.
std::string Unnamed(const std::string& group, int64 count);
std::string NotStored(const std::string& name, status_t status);

// Bodies.
std::string BodyRefused(int32 number, const std::string& statusLine);
std::string BodyLost(int32 number, const std::string& why);
std::string BodyNotStored(int32 number, status_t status);
// The disk took no more: nothing after it is fetched.
std::string BodiesStopped(int32 number, status_t status);
std::string AnotherArticle(const std::string& askedId, int32 number, const std::string& statusLine);

// An article fetched by its message-id, named "article <id>".
std::string ArticleName(const std::string& id);
std::string NotConnected(const std::string& server);
std::string NoAnswer(const std::string& server);
std::string ServerSaid(const std::string& server, const std::string& refusal);
// `why` is "" where the engine knows no more.
std::string ArticleLost(const std::string& server, const std::string& name, const std::string& why);

// LIST refused.
std::string ListRefused(const ServerLine& reply);

// Posting: the server's line, its code in front also where the line lacks
// it (kept with the article), and the alert that names the article by its
// file name `name`, and by its subject where it has one.
std::string PostLine(int32 code, const std::string& line);
std::string PostRefused(const std::optional<std::string>& subject, const std::string& name, const std::string& said);

// The status line while the engine works ("Idle" stays as it is: the
// windows know it by that word).
std::string SelectingGroup(const std::string& group);
std::string Connecting(const std::string& server);
inline constexpr const char* kSendingName = PARCH_TRANSLATE_NOOP("AlertText", "Sending USER <login>");
inline constexpr const char* kSendingPassword = PARCH_TRANSLATE_NOOP("AlertText", "Sending PASS <password>");
std::string ReceivingHeader(int64 number, const std::string& group);
std::string NothingOlder(const std::string& group);
// A single body's lines so far: the sentence without its count, which
// follows it.
std::string RetrievingBodyLines(int32 number);
std::string RetrievingBodies(const std::string& group, size_t at, size_t total);
std::string FetchingById(const std::string& name, const std::string& server);
std::string FetchingByIdLines(const std::string& name, int64 lines);
std::string ReceivedGroups(size_t count);
inline constexpr const char* kRequestingList = PARCH_TRANSLATE_NOOP("AlertText", "Requesting grouplist");
inline constexpr const char* kListKept = PARCH_TRANSLATE_NOOP("AlertText", "Stopped; the stored list was kept");
inline constexpr const char* kSortingList = PARCH_TRANSLATE_NOOP("AlertText", "Sorting grouplist");
inline constexpr const char* kWritingList = PARCH_TRANSLATE_NOOP("AlertText", "Writing grouplist to file");
inline constexpr const char* kAlreadyThere =
    PARCH_TRANSLATE_NOOP("AlertText", "The server already has this article; it is marked sent");

}  // namespace alert_text
