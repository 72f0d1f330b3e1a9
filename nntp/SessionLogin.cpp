// SPDX-License-Identifier: GPL-3.0-or-later
// Logging in: when the greeting asks, when a reply asks (480), and before
// compression where that is safe. A password goes in clear only where the
// server asked for it; RFC 8054 allows no login once compression runs.
#include "core/Globals.h"
#include "nntp/AlertText.h"
#include "nntp/Session.h"

namespace {
// Reply codes of the login exchange: the old ones and those of RFC 4643.
constexpr int32 kGreetingWantsLogin = 205;
bool SendPassword(int32 code) { return code == 350 || code == 381; }
bool LoggedIn(int32 code) { return code == 250 || code == 281; }
}  // namespace

// `previous` where no line came; the line in `said` ("" for none).
int32 Session::ReadReplyCode(int32 previous, ServerLine* said) {
  if (!Gone(ReadStatus(said))) return ReplyCode(said->line, previous);
  said->line.clear();
  return previous;
}

// kOk with the login to send; kRefused when there is none (`why` says so
// where one was required); kUnopened when the keyring holds the password
// and can't give it: logging in without it would only be refused, once
// per request, so the connection ends here with one sentence that says why.
Outcome Session::LookUpLogin(bool required, ServerProfile::Login* login, std::string* why) {
  ServerProfile::LoginLookup found = profile_->ReadLogin(required, login);
  *why = found.why;
  if (found.result == ServerProfile::LoginLookup::kFound) return Outcome::kOk;
  if (found.result == ServerProfile::LoginLookup::kMissing) return Outcome::kRefused;
  return Close(Outcome::kUnopened, "");
}

// AUTHINFO USER / PASS. The name and password go to the server only; the
// log and the status line show fixed placeholders. `passwordSent` is false
// when the server took the name alone. A refusal is said in the server's
// own words.
Outcome Session::LogIn(const ServerProfile::Login& login, std::string* why, bool* passwordSent) {
  int32 code = kGreetingWantsLogin;
  ServerLine said;
  Status(alert_text::Said(alert_text::kSendingName));
  Send("AUTHINFO USER " + login.name + "\r\n", false);
  logfile.WriteString("AUTHINFO USER <login>", true);
  code = ReadReplyCode(code, &said);
  loggedIn_ = LoggedIn(code);
  *passwordSent = !loggedIn_;
  if (loggedIn_) return Outcome::kOk;
  if (said.line.empty()) *why = alert_text::NoReply(alert_text::Said(alert_text::kNoAnswerToName), said);
  if (!said.line.empty() && !SendPassword(code)) *why = alert_text::LoginNameRefused(said.line);
  if (said.line.empty() || !SendPassword(code)) return Outcome::kRefused;

  Status(alert_text::Said(alert_text::kSendingPassword));
  Send("AUTHINFO PASS " + login.password + "\r\n", false);
  logfile.WriteString("AUTHINFO PASS <password>", true);
  code = ReadReplyCode(code, &said);
  if (said.line.empty()) *why = alert_text::NoReply(alert_text::Said(alert_text::kNoAnswerToPassword), said);
  if (!said.line.empty() && !LoggedIn(code)) *why = alert_text::LoginRefused(said.line);
  if (said.line.empty() || !LoggedIn(code)) return Outcome::kRefused;
  loggedIn_ = true;
  return Outcome::kOk;
}

// A server asks for no login once it compresses, so a stored one goes
// first: on TLS, or where this server asked for one before; elsewhere the
// password would cross the network in clear unasked, and the login waits
// for a 480. kOk to compress; kRefused when the server refused the login
// (the session goes on without compression); kUnopened for the keyring.
Outcome Session::LogInBeforeCompression(std::string* why, bool* passwordSent) {
  if (loggedIn_ || !MayLogInBeforeCompression()) return Outcome::kOk;
  ServerProfile::Login login;
  Outcome found = LookUpLogin(false, &login, why);
  if (found == Outcome::kRefused) return Outcome::kOk;
  if (found != Outcome::kOk) return found;
  bool sent = true;
  Outcome outcome = LogIn(login, why, &sent);
  *passwordSent = sent && *passwordSent;
  if (outcome == Outcome::kOk) return outcome;
  debug.SendToConsole(("Login before compression refused: " + *why).c_str(), 3);
  why->clear();
  return Outcome::kRefused;
}

bool Session::MayLogInBeforeCompression() { return IsSecure() || profile_->AsksForLogin(); }

bool Session::CanLogIn() { return profile_ && profile_->HasLogin(); }

// The server is remembered to want a login. Inside compression the login
// goes over a new connection, before compression; otherwise here.
Outcome Session::LogInAsked(ServerLine* reply) {
  if (!profile_) return Outcome::kRefused;
  profile_->RememberAsksForLogin();
  if (IsCompressing()) return LogInAgain(reply);
  ServerProfile::Login login;
  std::string why;
  Outcome found = LookUpLogin(false, &login, &why);
  if (found == Outcome::kOk) {
    bool passwordSent = true;
    found = LogIn(login, &why, &passwordSent);
  }
  if (found == Outcome::kOk) return found;
  reply->outcome = found;
  reply->why = why;
  return found;
}

Outcome Session::LogInAgain(ServerLine* reply) {
  const std::string group = selected_;
  SayGoodbye();
  debug.SendToConsole(("Reconnecting to " + server_ + " to log in before compression").c_str(), 2);
  if (Reopen(group, reply) != Outcome::kOk) return reply->outcome;
  // The login before compression was refused, and the session went on
  // without: the login is tried here, where the refusal can be said.
  if (!loggedIn_ && !IsCompressing()) return LogInAsked(reply);
  return Outcome::kOk;
}
