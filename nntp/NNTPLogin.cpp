// Connecting, logging in and the login a server asks for later.
#include <cctype>
#include <sstream>
#include <string>

#include "core/Globals.h"
#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "kit/net/NetEndpoint.h"
#include "kit/net/ServerAddress.h"
#include "kit/storage/Directory.h"
#include "kit/storage/File.h"
#include "nntp/NNTPLooper.h"
#include "nntp/ReplyText.h"
#include "store/KnownCapabilities.h"
#include "store/NewsDirs.h"
#include "store/SafeName.h"
#include "store/ServerFile.h"

namespace {
// Reply codes of the login exchange: the old ones and those of RFC 4643.
constexpr int32 kGreetingWantsLogin = 205;
constexpr int32 kLoginRequired = 480;
bool SendPassword(int32 code) { return code == 350 || code == 381; }
bool LoggedIn(int32 code) { return code == 250 || code == 281; }
// 200 and 201 open a reader session; 205 is the old greeting that asks
// for a login first.
bool Welcomes(int32 code) { return code == 200 || code == 201 || code == kGreetingWantsLogin; }
constexpr int32 kCapabilityList = 101;
constexpr int32 kContinueWithTls = 382;
constexpr int32 kCompressionActive = 206;

struct Security {
  ServerSecurity mode = ServerSecurity::kPlain;
  std::string trusted;
  bool compress = false;
};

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

// A server without a file (or without a server folder) is reached in clear;
// one whose setting is not known is not reached. Compression is on for
// every server unless the user turned it off; it is asked for only when the
// server offers it.
Security StoredSecurity(const std::string& server) {
  BDirectory servers = alldirs->Servers();
  if (servers.InitCheck() != B_OK) return {};
  ServerFile file(servers, server);
  if (std::string unknown = file.UnknownSecurity(); !unknown.empty())
    throw PLConnectionError("Server " + server + " is set to connect by \"" + unknown +
                            "\", which Parchlet does not know, and is not reached in clear: choose its "
                            "connection again in Preferences");
  ServerSecurity mode = file.Security();
  return {mode, file.TrustedFingerprint(), file.WantsCompression()};
}

}  // namespace

int32 NNTPLooper::ReadReplyCode(int32 previous, std::string* said) {
  char line[kLineBufferSize];
  if (!ReadString(line, sizeof line)) return previous;
  if (said) *said = reply::WithoutLineEnd(line);
  return ReplyCode(line, previous);
}

void NNTPLooper::ConnectTo() {
  connectFailed_ = false;
  try {
    std::string server;
    if (CurrentMessage()->FindString(field::kServer, &server) != B_OK)
      throw PLMessageError("Internal: ConnectTo(): Didn't find server name in message CONNECT");
    if (!IsSafeName(server))
      throw PLMessageError("Not a usable server name: \"" + server + "\"");
    if (TakeKept(server)) return;
    server_ = server;
    OpenSession(server);
  } catch (const PLException& error) {
    connectFailed_ = !IsConnected();
    error.Alert(B_WARNING_ALERT);
  }
}

// A new connection to `server_`, greeted, secured, logged in where the
// server wants it and in reader mode.
void NNTPLooper::OpenSession(const std::string& server) {
  PostStatus("Connecting to server " + server);
  Security security = StoredSecurity(server);
  OpenConnection(server, security.mode, security.trusted);
  char line[kLineBufferSize];
  if (!ReadString(line, sizeof line)) throw PLConnectionError("Didn't find welcome message");
  int32 greeting = ReplyCode(line, 0);
  if (!Welcomes(greeting)) {
    // Nothing is sent to a server that said no.
    Disconnect();
    throw PLConnectionError("The server refused the connection: " + reply::WithoutLineEnd(line));
  }
  if (security.mode == ServerSecurity::kStartTls) UpgradeToTls(server, security.trusted);
  bool passwordSent = true;
  if (greeting == kGreetingWantsLogin) {
    Login login;
    ReadStoredLogin(&login, true);
    passwordSent = LogIn(login);
  }
  if (security.compress)
    StartCompressedSession(server, &passwordSent);
  else
    SwitchToReaderMode();
  if (!passwordSent) throw PLException("Authorisation was already ok with login only, no password sent");
}

// The server's name and the system's reason, so that the user knows which
// server failed and why.
void NNTPLooper::OpenConnection(const std::string& server, ServerSecurity security, const std::string& trusted) {
  ServerAddress address;
  if (ServerAddress::Parse(server, address) != B_OK)
    throw PLConnectionError("Can not connect to server " + server + ": not a host name with a port");
  const bool tls = security == ServerSecurity::kTls;
  status_t status = Connect(address.host.c_str(), tls ? address.TlsPort() : address.port);
  if (status != B_OK)
    throw PLConnectionError("Can not connect to server " + server + ": " + BNetEndpoint::ErrorText(status));
  if (tls) RequireAccepted(StartTls(address.host, trusted), server);
}

void NNTPLooper::RequireAccepted(const TlsVerdict& verdict, const std::string& server) {
  if (verdict.Accepted()) return;
  std::string text = "Can not connect securely to server " + server + ": " + verdict.Text();
  if (verdict.CertificateRefused())
    text += "; trust this certificate in the preferences or with \"parchlet-sync trust " + server + "\" to connect";
  throw PLConnectionError(text);
}

// STARTTLS (RFC 4642) before anything else, the login included. A server
// that doesn't offer it or refuses it ends the connection: going on in
// clear would send the password where the user chose not to.
void NNTPLooper::UpgradeToTls(const std::string& server, const std::string& trusted) {
  if (!Offers("STARTTLS")) {
    Disconnect();
    throw PLConnectionError("Server " + server + " does not offer STARTTLS, so nothing was sent in clear");
  }
  char line[kLineBufferSize];
  Send("STARTTLS\r\n", true);
  if (!NextLine(line, sizeof line) || ReplyCode(line, 0) != kContinueWithTls) {
    std::string reply = IsConnected() ? reply::WithoutLineEnd(line) : "the connection was closed";
    Disconnect();
    throw PLConnectionError("Server " + server + " refused STARTTLS: " + reply);
  }
  ServerAddress address;
  ServerAddress::Parse(server, address);
  RequireAccepted(StartTls(address.host, trusted), server);
}

// The list that follows a CAPABILITIES just sent.
NNTPLooper::Capabilities NNTPLooper::ReadCapabilities() {
  char line[kLineBufferSize];
  if (!NextLine(line, sizeof line) || ReplyCode(line, 0) != kCapabilityList) return std::nullopt;
  std::vector<std::string> lines;
  std::string text;
  BlockLine read;
  BlockBudget budget{limits_.head, limits_.head, "the capability list"};
  while ((read = NextBlockLine(&text, &budget)) == BlockLine::kData) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    lines.push_back(std::move(text));
  }
  if (read != BlockLine::kEnd) return std::nullopt;
  return lines;
}

// Asks CAPABILITIES and looks for `capability` (with `argument` among its
// words). A server that doesn't know the command offers nothing.
bool NNTPLooper::Offers(const char* capability, const char* argument) {
  Send("CAPABILITIES\r\n", true);
  Capabilities capabilities = ReadCapabilities();
  return capabilities && Lists(*capabilities, capability, argument);
}

// Reader mode and compression, with as few round trips as what the server
// was last seen to offer allows.
void NNTPLooper::StartCompressedSession(const std::string& server, bool* passwordSent) {
  const std::vector<std::string> known = known_capabilities::Read(server);
  if (IsReader(known) && Lists(known, "COMPRESS", "DEFLATE")) return CompressAtOnce(server, known, passwordSent);
  Capabilities capabilities;
  const bool holds = SwitchToReaderModeAsking(&capabilities);
  if (holds && capabilities) Remember(server, known, *capabilities);
  if (IsConnected()) NegotiateCompression(server, holds ? &capabilities : nullptr, passwordSent);
}

// Compression is a saving, not a promise: a server that doesn't offer it
// or says no is read uncompressed.
void NNTPLooper::NegotiateCompression(const std::string& server, const Capabilities* readerList,
                                      bool* passwordSent) {
  const bool offered = readerList ? *readerList && Lists(**readerList, "COMPRESS", "DEFLATE")
                                  : Offers("COMPRESS", "DEFLATE");
  if (!offered) return;
  LogInBeforeCompression(passwordSent);
  Send("COMPRESS DEFLATE\r\n", true);
  ReadCompressionReply(server);
}

// RFC 8054 puts compression after TLS and the login: a server asks for no
// login once it compresses, so a stored one goes first.
void NNTPLooper::LogInBeforeCompression(bool* passwordSent) {
  Login login;
  try {
    if (!loggedIn_ && ReadStoredLogin(&login, false)) *passwordSent = LogIn(login) && *passwordSent;
  } catch (const PLException&) {
    // A refused login leaves nothing this connection could do: the batch's
    // requests are spared a second refusal.
    Disconnect();
    throw;
  }
}

// True when the server compresses from here on.
bool NNTPLooper::ReadCompressionReply(const std::string& server) {
  char line[kLineBufferSize];
  if (!NextLine(line, sizeof line) || ReplyCode(line, 0) != kCompressionActive) return false;
  if (StartCompression() != B_OK) {
    Disconnect();
    throw PLConnectionError("Can not start compression with server " + server);
  }
  return true;
}

// A server that was last seen a reader offering COMPRESS DEFLATE is asked
// for it at once, the list beside it (COMPRESS may end a pipeline): no
// MODE READER, and the session starts a round trip sooner. A list that
// says otherwise now is kept, and the usual way follows.
void NNTPLooper::CompressAtOnce(const std::string& server, const std::vector<std::string>& known,
                                bool* passwordSent) {
  LogInBeforeCompression(passwordSent);
  const bigtime_t sent = Now();
  Send("CAPABILITIES\r\nCOMPRESS DEFLATE\r\n", true);
  Capabilities capabilities = ReadCapabilities();
  roundTrip_ = Now() - sent;
  const bool compressed = ReadCompressionReply(server);
  // A server that no longer knows CAPABILITIES is known for nothing.
  Remember(server, known, capabilities.value_or(std::vector<std::string>{}));
  if ((capabilities && IsReader(*capabilities)) || !IsConnected()) return;
  SwitchToReaderMode();
  if (!compressed && IsConnected()) NegotiateCompression(server, nullptr, passwordSent);
}

// What the server offers in reader mode, for this session and the next.
void NNTPLooper::Remember(const std::string& server, const std::vector<std::string>& known,
                          const std::vector<std::string>& fresh) {
  overOffered_ = IsReader(fresh) && Lists(fresh, "OVER");
  if (fresh != known) known_capabilities::Write(server, fresh);
}

// Servers that serve feeds and readers on one port hand a connection to the
// reader side only on MODE READER. Servers without modes refuse it (5xx),
// which changes nothing.
void NNTPLooper::SwitchToReaderMode() {
  char line[kLineBufferSize];
  const bigtime_t sent = Now();
  SendCommand("MODE READER\r\n", true, line, sizeof line);
  roundTrip_ = Now() - sent;
}

// The same, with CAPABILITIES in its write: MODE READER may end a pipeline
// (RFC 3977, 3.5), so where the list settles compression the session
// starts a round trip sooner. True when the list still holds in reader
// mode: the server listed READER and not MODE-READER (a reader already,
// which MODE READER doesn't change), or knows no CAPABILITIES and so
// offers nothing. A login between asks again, as it may change the list.
bool NNTPLooper::SwitchToReaderModeAsking(Capabilities* capabilities) {
  const bigtime_t sent = Now();
  Send("CAPABILITIES\r\nMODE READER\r\n", true);
  *capabilities = ReadCapabilities();
  // The round trip a first fetch plans by; GROUP measures it again.
  roundTrip_ = Now() - sent;
  const bool holds = !*capabilities || IsReader(**capabilities);
  char line[kLineBufferSize];
  if (!NextLine(line, sizeof line) || ReplyCode(line, 0) != kLoginRequired) return holds;
  Login login;
  if (!ReadStoredLogin(&login, false)) return holds;
  LogIn(login);
  Exchange("MODE READER\r\n", true, line, sizeof line);
  return false;
}

// Reads the login stored for the current server. With `required`, a missing
// folder or file is an error; otherwise it only means "no login". A password
// the keyring holds but can't give is always an error.
bool NNTPLooper::ReadStoredLogin(Login* login, bool required) {
  BDirectory servers = alldirs->Servers();
  if (servers.InitCheck() != B_OK) {
    if (!required) return false;
    throw PLDirectoryError("Can not find server settings: " + std::to_string(servers.InitCheck()));
  }
  ServerFile file(servers, server_);
  status_t status = file.ReadLogin(&login->name, &login->password);
  if (status == ServerFile::kKeyringUnavailable || status == ServerFile::kKeyringEntryMissing) {
    // Logging in without the password would only be refused, once per
    // request: the connection ends here with one alert that says why.
    Disconnect();
    connectFailed_ = true;
    throw PLException(file.KeyringProblem(status));
  }
  if (status != B_OK && required)
    throw PLFileError("Can not open server settings file for reading password: " + std::to_string(status));
  return status == B_OK && (required || !login->name.empty());
}

// AUTHINFO USER / PASS. The name and password go to the server only; the
// log and the status line show fixed placeholders. False when the server
// took the name alone and no password was sent.
bool NNTPLooper::LogIn(const Login& login) {
  int32 code = kGreetingWantsLogin;
  PostStatus("Sending USER <login>");
  Send("AUTHINFO USER " + login.name + "\r\n", false);
  logfile.WriteString("AUTHINFO USER <login>", true);
  std::string said;
  code = ReadReplyCode(code, &said);
  loggedIn_ = LoggedIn(code);
  if (loggedIn_) return false;
  if (said.empty()) throw PLConnectionError(NoReplyText("The server did not answer the login name"));
  if (!SendPassword(code)) throw PLConnectionError(reply::Refused("the login name", said));

  PostStatus("Sending PASS <password>");
  Send("AUTHINFO PASS " + login.password + "\r\n", false);
  logfile.WriteString("AUTHINFO PASS <password>", true);
  said.clear();
  code = ReadReplyCode(code, &said);
  if (said.empty()) throw PLConnectionError(NoReplyText("The server did not answer the password"));
  if (!LoggedIn(code)) throw PLConnectionError(reply::Refused("the login", said));
  loggedIn_ = true;
  return true;
}

bool NNTPLooper::SendCommand(const std::string& command, bool log, char* line, uint32 size) {
  if (!Exchange(command, log, line, size)) return false;
  if (ReplyCode(line, 0) != kLoginRequired) return true;

  Login login;
  if (!ReadStoredLogin(&login, false)) return true;
  LogIn(login);
  return Exchange(command, log, line, size);
}

// One command and its status line. The first one on a kept connection
// taken again goes once more over a new connection when the kept one
// turns out dead.
bool NNTPLooper::Exchange(const std::string& command, bool log, char* line, uint32 size) {
  const bool reused = CurrentLink() == Link::kReused;
  Send(command, log);
  bool replied = NextLine(line, size);
  if (reused && KeptWasDead(replied, line)) {
    if (!Reopen()) return false;
    Send(command, log);
    replied = NextLine(line, size);
  }
  if (replied && CurrentLink() == Link::kReused) SetLink(Link::kOpen);
  return replied;
}
