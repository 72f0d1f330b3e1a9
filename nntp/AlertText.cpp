#include "nntp/AlertText.h"

#include <cstring>

#include "nntp/ReplyText.h"

namespace alert_text {

std::string NoReply(const std::string& text, const ServerLine& reply) {
  if (reply.outcome == Outcome::kUnopened || reply.outcome == Outcome::kStopped) return reply.why;
  return reply.why.empty() ? text : text + ": " + reply.why;
}

std::string LostReason(const ServerLine& reply) {
  return reply.why.empty() ? std::string("the connection was lost") : reply.why;
}

std::string Refusal(const ServerLine& reply) { return reply.why.empty() ? reply.line : reply.why; }

std::string ServerAnswered(const std::string& line) { return "the server answered \"" + line + "\""; }

std::string ConnectionRefused(const std::string& greeting) {
  return "The server refused the connection: " + greeting;
}

std::string CanNotConnect(const std::string& server, const std::string& reason) {
  return "Can not connect to server " + server + ": " + reason;
}

std::string LoginNameRefused(const std::string& line) { return reply::Refused("the login name", line); }
std::string LoginRefused(const std::string& line) { return reply::Refused("the login", line); }

std::string NotSecure(const std::string& server, const std::string& reason, bool certificateRefused) {
  std::string text = "Can not connect securely to server " + server + ": " + reason;
  if (certificateRefused)
    text += "; trust this certificate in the preferences or with \"parchlet-sync trust " + server + "\" to connect";
  return text;
}

std::string NoStartTls(const std::string& server) {
  return "Server " + server + " does not offer STARTTLS, so nothing was sent in clear";
}

std::string StartTlsRefused(const std::string& server, const std::string& reply) {
  return "Server " + server + " refused STARTTLS: " + reply;
}

std::string GroupFailed(const ServerLine& reply, const std::string& server, const std::string& group) {
  if (Gone(reply.outcome)) return NoReply("Server didn't respond", reply);
  if (!reply.why.empty()) return reply.why;
  // A 480 still here had no stored login to answer it.
  if (reply.code == kLoginRequired)
    return "Server " + server + " asks for a login to read " + group + " (\"" + reply.line +
           "\"), and none is stored; add one under Preferences or with parchlet-sync login";
  if (reply.code == reply::kNoSuchGroup) return "Server " + server + " has no group " + group + ": " + reply.line;
  return reply::Refused("group " + group, reply.line);
}

std::string ListRefused(const ServerLine& reply) {
  return reply.why.empty() ? reply::Refused("the group list", reply.line) : reply.why;
}

std::string HeadersStopped(const std::string& group, int64 first, int64 last, int64 done, const std::string& reason) {
  std::string where = done >= first ? "after article " + std::to_string(done) : "at article " + std::to_string(first);
  return "Headers of " + group + " stopped " + where + " of " + std::to_string(last) + ": " + reason +
         "; the next fetch goes on from there";
}

std::string StoppedByUser(const std::string& group, int64 doneThrough) {
  return "Stopped; " + group + " goes on from article " + std::to_string(doneThrough + 1) + " next time";
}

// Statuses are negative errno values.
std::string NotStored(const std::string& name, status_t status) {
  return "article " + name + " could not be stored (" + std::strerror(-status) + ")";
}

std::string BodyRefused(int32 number, const std::string& statusLine) {
  return "The server refused the body of article " + std::to_string(number) + ": " + statusLine;
}

// `why` is the engine's reason when it ended the connection itself.
std::string BodyLost(int32 number, const std::string& why) {
  if (!why.empty())
    return "The body of article " + std::to_string(number) + " was not stored: " + why + "; fetch it again to read it";
  return "The connection was lost while the body of article " + std::to_string(number) +
         " came in; fetch it again to read it";
}

std::string BodyNotStored(int32 number, status_t status) {
  return "The body of article " + std::to_string(number) + " could not be stored: " + std::strerror(-status) + " (" +
         std::to_string(status) + ")";
}

std::string AnotherArticle(const std::string& askedId, int32 number, const std::string& statusLine) {
  return "The server answered with article <" + reply::MessageId(statusLine).value_or("") + "> when asked for <" +
         askedId + "> (number " + std::to_string(number) + "); its body was not stored";
}

std::string PostLine(int32 code, const std::string& line) {
  std::string number = std::to_string(code);
  if (line.rfind(number, 0) == 0) return line;
  return line.empty() ? number : number + " " + line;
}

std::string PostRefused(const std::string& article, const std::string& said) { return reply::Refused(article, said); }

}  // namespace alert_text
