// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a session: connecting, the greeting, TLS, reader mode, the
// capability list and compression, with as few round trips as what the
// server was last seen to offer allows.
#include <cctype>
#include <sstream>

#include "kit/net/NetEndpoint.h"
#include "kit/net/ServerAddress.h"
#include "kit/support/Clock.h"
#include "nntp/AlertText.h"
#include "nntp/Session.h"

namespace {
constexpr int32 kGreetingWantsLogin = 205;
// 200 and 201 open a reader session; 205 is the old greeting that asks
// for a login first.
bool Welcomes(int32 code) { return code == 200 || code == 201 || code == kGreetingWantsLogin; }
constexpr int32 kCapabilityList = 101;
constexpr int32 kContinueWithTls = 382;
constexpr int32 kCompressionActive = 206;

// Whether the list names `capability` (with `argument` among its words).
bool Lists(const std::vector<std::string>& lines, const char* capability, const char* argument = nullptr) {
  for (const std::string& text : lines) {
    std::istringstream words(text);
    std::string word;
    if (!(words >> word) || word != capability) continue;
    if (argument == nullptr) return true;
    while (words >> word)
      if (word == argument) return true;
  }
  return false;
}

// A reader already, which MODE READER would not change (RFC 3977, 5.3).
bool IsReader(const std::vector<std::string>& lines) { return Lists(lines, "READER") && !Lists(lines, "MODE-READER"); }
}  // namespace

// A failure that says why and leaves no connection makes every later
// read of the batch answer kUnopened: the request that needed it adds
// nothing to what was said.
Outcome Session::Open(const std::string& server, ServerProfile* profile, std::string* why) {
  why->clear();
  profile_ = profile;
  Outcome outcome = OpenSteps(server, why);
  if (!why->empty() && !IsOpen()) ending_ = {Outcome::kUnopened, ""};
  return outcome;
}

Outcome Session::OpenSteps(const std::string& server, std::string* why) {
  SetLink(Link::kClosed);
  server_ = server;
  Status(alert_text::Connecting(server));
  ServerProfile::Security security;
  if (*why = profile_->ReadSecurity(&security); !why->empty()) return Outcome::kUnopened;
  const bigtime_t connecting = system_time();
  if (Outcome outcome = OpenConnection(security, why); outcome != Outcome::kOk) return outcome;
  ServerLine greeting;
  const Outcome greeted = ReadStatus(&greeting);
  // What the first fetch plans by where no exchange of the start measures
  // the round trip better.
  roundTrip_ = system_time() - connecting;
  if (Gone(greeted)) {
    if (greeting.outcome == Outcome::kStopped) return Outcome::kStopped;
    *why = alert_text::Said(alert_text::kNoGreeting);
    return greeting.outcome;
  }
  if (!Welcomes(greeting.code)) {
    // Nothing is sent to a server that said no.
    Disconnect();
    *why = alert_text::ConnectionRefused(greeting.line);
    return Outcome::kRefused;
  }
  if (security.mode == ServerSecurity::kStartTls) {
    if (Outcome outcome = UpgradeToTls(security.trustedFingerprint, why); outcome != Outcome::kOk) return outcome;
  }
  bool passwordSent = true;
  if (greeting.code == kGreetingWantsLogin) {
    ServerProfile::Login login;
    if (Outcome outcome = LookUpLogin(true, &login, why); outcome != Outcome::kOk) return outcome;
    if (Outcome outcome = LogIn(login, why, &passwordSent); outcome != Outcome::kOk) return outcome;
  }
  Outcome outcome = security.compress ? StartCompressedSession(why, &passwordSent) : StartPlainSession(why);
  if (outcome == Outcome::kOk && !passwordSent) *why = alert_text::Said(alert_text::kNameAlone);
  return outcome;
}

// The server's name and the system's reason, so that the user knows which
// server failed and why.
Outcome Session::OpenConnection(const ServerProfile::Security& security, std::string* why) {
  ServerAddress address;
  if (ServerAddress::Parse(server_, address) != B_OK) {
    *why = alert_text::CanNotConnect(server_, alert_text::Said(alert_text::kNotHostAndPort));
    return Outcome::kUnopened;
  }
  const bool tls = security.mode == ServerSecurity::kTls;
  status_t status = Connect(address.host.c_str(), tls ? address.TlsPort() : address.port);
  if (status == B_INTERRUPTED && StopRequested()) return Close(Outcome::kStopped, "");
  if (status != B_OK) {
    *why = alert_text::CanNotConnect(server_, BNetEndpoint::ErrorText(status));
    return Outcome::kUnopened;
  }
  if (tls) return RequireAccepted(StartTls(address.host, security.trustedFingerprint), why);
  return Outcome::kOk;
}

Outcome Session::RequireAccepted(const TlsVerdict& verdict, std::string* why) {
  if (verdict.Accepted()) return Outcome::kOk;
  if (verdict.status == B_INTERRUPTED && StopRequested()) return Close(Outcome::kStopped, "");
  *why = alert_text::NotSecure(server_, verdict.Text(), verdict.CertificateRefused());
  return Close(Outcome::kUnopened, "");
}

// STARTTLS (RFC 4642) before anything else, the login included. A server
// that doesn't offer it or refuses it ends the connection: going on in
// clear would send the password where the user chose not to.
Outcome Session::UpgradeToTls(const std::string& trusted, std::string* why) {
  if (!Offers("STARTTLS")) {
    *why = alert_text::NoStartTls(server_);
    return Close(Outcome::kUnopened, "");
  }
  Send("STARTTLS\r\n", true);
  ServerLine reply;
  if (ReadStatus(&reply) != Outcome::kOk || reply.code != kContinueWithTls) {
    *why = alert_text::StartTlsRefused(
        server_, Gone(reply.outcome) ? alert_text::Said(alert_text::kConnectionClosed) : reply.line);
    return Close(Outcome::kUnopened, "");
  }
  ServerAddress address;
  ServerAddress::Parse(server_, address);
  return RequireAccepted(StartTls(address.host, trusted), why);
}

// The list that follows a CAPABILITIES just sent.
Session::Capabilities Session::ReadCapabilities() {
  ServerLine reply;
  if (ReadStatus(&reply) != Outcome::kOk || reply.code != kCapabilityList) return std::nullopt;
  std::vector<std::string> lines;
  ReplyBudget budget(limits_.head, "the capability list");
  Outcome read;
  while ((read = ReadBlockLine(&reply, &budget)) == Outcome::kOk) {
    std::string& text = reply.line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    lines.push_back(text);
  }
  if (read != Outcome::kEnd) return std::nullopt;
  return lines;
}

// Asks CAPABILITIES and looks for `capability` (with `argument` among its
// words). A server that doesn't know the command offers nothing.
bool Session::Offers(const char* capability, const char* argument) {
  Send("CAPABILITIES\r\n", true);
  Capabilities capabilities = ReadCapabilities();
  return capabilities && Lists(*capabilities, capability, argument);
}

Outcome Session::StartCompressedSession(std::string* why, bool* passwordSent) {
  const std::vector<std::string> known = profile_->KnownCapabilities();
  if (IsReader(known) && Lists(known, "COMPRESS", "DEFLATE")) return CompressAtOnce(known, why, passwordSent);
  Capabilities capabilities;
  bool holds = false;
  if (Outcome outcome = SwitchToReaderModeAsking(&capabilities, &holds, why); outcome != Outcome::kOk)
    return outcome;
  if (holds && capabilities) Remember(known, *capabilities);
  if (!IsOpen()) return Outcome::kOk;
  return NegotiateCompression(holds ? &capabilities : nullptr, why, passwordSent);
}

// Compression is a saving, not a promise: a server that doesn't offer it
// or says no is read uncompressed.
Outcome Session::NegotiateCompression(const Capabilities* readerList, std::string* why, bool* passwordSent) {
  const bool offered = readerList ? *readerList && Lists(**readerList, "COMPRESS", "DEFLATE")
                                  : Offers("COMPRESS", "DEFLATE");
  if (!offered) return Outcome::kOk;
  Outcome login = LogInBeforeCompression(why, passwordSent);
  if (login != Outcome::kOk) return login == Outcome::kRefused ? Outcome::kOk : login;
  Send("COMPRESS DEFLATE\r\n", true);
  bool compressed = false;
  return ReadCompressionReply(why, &compressed);
}

Outcome Session::ReadCompressionReply(std::string* why, bool* compressed) {
  *compressed = false;
  ServerLine reply;
  if (ReadStatus(&reply) != Outcome::kOk || reply.code != kCompressionActive) return Outcome::kOk;
  if (StartCompression() != B_OK) {
    *why = "Can not start compression with server " + server_;
    return Close(Outcome::kUnopened, "");
  }
  *compressed = true;
  return Outcome::kOk;
}

// A server that was last seen a reader offering COMPRESS DEFLATE is asked
// for it at once, the list beside it (COMPRESS may end a pipeline): no
// MODE READER, and the session starts a round trip sooner. A list that
// says otherwise now is kept, and the usual way follows.
Outcome Session::CompressAtOnce(const std::vector<std::string>& known, std::string* why, bool* passwordSent) {
  Outcome login = LogInBeforeCompression(why, passwordSent);
  if (login == Outcome::kRefused) return SwitchToReaderMode(why);
  if (login != Outcome::kOk) return login;
  const bigtime_t sent = system_time();
  Send("CAPABILITIES\r\nCOMPRESS DEFLATE\r\n", true);
  Capabilities capabilities = ReadCapabilities();
  roundTrip_ = system_time() - sent;
  bool compressed = false;
  if (Outcome outcome = ReadCompressionReply(why, &compressed); outcome != Outcome::kOk) return outcome;
  // A server that no longer knows CAPABILITIES is known for nothing.
  Remember(known, capabilities.value_or(std::vector<std::string>{}));
  if ((capabilities && IsReader(*capabilities)) || !IsOpen()) return Outcome::kOk;
  if (Outcome outcome = SwitchToReaderMode(why); outcome != Outcome::kOk) return outcome;
  if (!compressed && IsOpen()) return NegotiateCompression(nullptr, why, passwordSent);
  return Outcome::kOk;
}

// Without compression a server last seen a reader already goes into
// reader mode in the write of the first command, the list beside it for
// the next session: MODE READER changes nothing there, so nothing behind
// it in the pipeline is lost, and the first data comes a round trip
// sooner. Any other server is asked the usual way, its list kept where it
// holds in reader mode.
Outcome Session::StartPlainSession(std::string* why) {
  const std::vector<std::string> known = profile_->KnownCapabilities();
  if (IsReader(known)) {
    overview_.listed = Lists(known, "OVER");
    aheadKnown_ = known;
    ahead_ = "CAPABILITIES\r\nMODE READER\r\n";
    return Outcome::kOk;
  }
  Capabilities capabilities;
  bool holds = false;
  if (Outcome outcome = SwitchToReaderModeAsking(&capabilities, &holds, why); outcome != Outcome::kOk)
    return outcome;
  if (holds && capabilities) Remember(known, *capabilities);
  return Outcome::kOk;
}

// The replies to what went ahead of the first command. A refusal of
// MODE READER changes nothing, as on the usual way; a login it asks for
// is the first command's to answer, and the next session asks first.
Outcome Session::ReadAhead(ServerLine* reply) {
  Capabilities capabilities = ReadCapabilities();
  ServerLine mode;
  if (Gone(ReadStatus(&mode))) {
    *reply = mode;
    return mode.outcome;
  }
  Remember(aheadKnown_, capabilities.value_or(std::vector<std::string>{}));
  if (mode.code == kLoginRequired) profile_->RememberAsksForLogin();
  return Outcome::kOk;
}

// What the server offers in reader mode, for this session and the next.
void Session::Remember(const std::vector<std::string>& known, const std::vector<std::string>& fresh) {
  overview_.listed = IsReader(fresh) && Lists(fresh, "OVER");
  if (fresh != known) profile_->RememberCapabilities(fresh);
}

// Servers that serve feeds and readers on one port hand a connection to the
// reader side only on MODE READER. Servers without modes refuse it (5xx),
// which changes nothing; a login it asks for and that fails is said.
Outcome Session::SwitchToReaderMode(std::string* why) {
  ServerLine reply;
  const bigtime_t sent = system_time();
  Outcome outcome = Command("MODE READER\r\n", &reply);
  roundTrip_ = system_time() - sent;
  if ((outcome == Outcome::kRefused || outcome == Outcome::kUnopened) && !reply.why.empty()) {
    *why = reply.why;
    return outcome;
  }
  return Outcome::kOk;
}

// The same, with CAPABILITIES in its write: MODE READER may end a pipeline
// (RFC 3977, 3.5), so where the list settles compression the session
// starts a round trip sooner. The list still holds in reader mode when the
// server listed READER and not MODE-READER (a reader already, which MODE
// READER doesn't change), or knows no CAPABILITIES and so offers nothing.
// A login between asks again, as it may change the list.
Outcome Session::SwitchToReaderModeAsking(Capabilities* capabilities, bool* holds, std::string* why) {
  const bigtime_t sent = system_time();
  Send("CAPABILITIES\r\nMODE READER\r\n", true);
  *capabilities = ReadCapabilities();
  // The round trip a first fetch plans by; GROUP measures it again.
  roundTrip_ = system_time() - sent;
  *holds = !*capabilities || IsReader(**capabilities);
  ServerLine reply;
  if (ReadStatus(&reply) != Outcome::kRefused || reply.code != kLoginRequired) return Outcome::kOk;
  ServerProfile::Login login;
  Outcome found = LookUpLogin(false, &login, why);
  if (found != Outcome::kOk) return found == Outcome::kRefused ? Outcome::kOk : found;
  profile_->RememberAsksForLogin();
  bool passwordSent = true;
  if (Outcome outcome = LogIn(login, why, &passwordSent); outcome != Outcome::kOk) return outcome;
  Send("MODE READER\r\n", true);
  ReadStatus(&reply);
  *holds = false;
  return Outcome::kOk;
}
