// Connecting, logging in and the login a server asks for later.
#include <string>

#include "app/Globals.h"
#include "app/MessageCodes.h"
#include "app/PLException.h"
#include "kit/net/NetEndpoint.h"
#include "kit/net/ServerAddress.h"
#include "kit/storage/Directory.h"
#include "kit/storage/File.h"
#include "nntp/NNTPLooper.h"
#include "nntp/ReplyText.h"
#include "store/NewsDirs.h"
#include "store/SafeName.h"
#include "store/ServerFile.h"

namespace {
// Reply codes of the login exchange: the old ones and those of RFC 4643.
constexpr int32 kGreetingWantsLogin = 205;
constexpr int32 kLoginRequired = 480;
bool SendPassword(int32 code) { return code == 350 || code == 381; }
bool LoggedIn(int32 code) { return code == 250 || code == 281; }
bool Rejected(int32 code) { return code == 452 || code == 481; }
// 200 and 201 open a reader session; 205 is the old greeting that asks
// for a login first.
bool Welcomes(int32 code) { return code == 200 || code == 201 || code == kGreetingWantsLogin; }

}  // namespace

int32 NNTPLooper::ReadReplyCode(int32 previous) {
  char line[kLineBufferSize];
  return ReadString(line, sizeof line) ? ReplyCode(line, previous) : previous;
}

void NNTPLooper::ConnectTo() {
  connectFailed_ = false;
  try {
    std::string server;
    if (CurrentMessage()->FindString(field::kServer, &server) != B_OK)
      throw PLMessageError("Internal: ConnectTo(): Didn't find server name in message CONNECT");
    if (!IsSafeName(server))
      throw PLMessageError("Not a usable server name: \"" + server + "\"");
    server_ = server;

    PostStatus("Connecting to server " + server);
    OpenConnection(server);
    char line[kLineBufferSize];
    if (!ReadString(line, sizeof line)) throw PLConnectionError("Didn't find welcome message");
    int32 greeting = ReplyCode(line, 0);
    if (!Welcomes(greeting)) {
      // Nothing is sent to a server that said no.
      Disconnect();
      throw PLConnectionError("The server refused the connection: " + reply::WithoutLineEnd(line));
    }
    bool passwordSent = true;
    if (greeting == kGreetingWantsLogin) {
      Login login;
      ReadStoredLogin(&login, true);
      passwordSent = LogIn(login);
    }
    SwitchToReaderMode();
    if (!passwordSent) throw PLException("Authorisation was already ok with login only, no password sent");
  } catch (const PLException& error) {
    connectFailed_ = !IsConnected();
    error.Alert(B_WARNING_ALERT);
  }
}

// The server's name and the system's reason, so that the user knows which
// server failed and why.
void NNTPLooper::OpenConnection(const std::string& server) {
  ServerAddress address;
  if (ServerAddress::Parse(server, address) != B_OK)
    throw PLConnectionError("Can not connect to server " + server + ": not a host name with a port");
  status_t status = Connect(address.host.c_str(), address.port);
  if (status != B_OK)
    throw PLConnectionError("Can not connect to server " + server + ": " + BNetEndpoint::ErrorText(status));
}

// Servers that serve feeds and readers on one port hand a connection to the
// reader side only on MODE READER. Servers without modes refuse it (5xx),
// which changes nothing.
void NNTPLooper::SwitchToReaderMode() {
  char line[kLineBufferSize];
  SendCommand("MODE READER\r\n", true, line, sizeof line);
}

// Reads the login stored for the current server. With `required`, a missing
// folder or file is an error; otherwise it only means "no login".
bool NNTPLooper::ReadStoredLogin(Login* login, bool required) {
  BDirectory servers = alldirs->Servers();
  if (servers.InitCheck() != B_OK) {
    if (!required) return false;
    throw PLDirectoryError("Can not find server settings: " + std::to_string(servers.InitCheck()));
  }
  ServerFile file(servers, server_);
  status_t status = file.ReadLogin(&login->name, &login->password);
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
  code = ReadReplyCode(code);
  if (LoggedIn(code)) return false;
  if (Rejected(code)) throw PLConnectionError("Authorisation rejected");
  if (!SendPassword(code)) throw PLConnectionError("Seems to be an error, code: " + std::to_string(code));

  PostStatus("Sending PASS <password>");
  Send("AUTHINFO PASS " + login.password + "\r\n", false);
  logfile.WriteString("AUTHINFO PASS <password>", true);
  code = ReadReplyCode(code);
  if (Rejected(code)) throw PLConnectionError("Authorisation rejected");
  if (!LoggedIn(code)) throw PLConnectionError("Error after password: " + std::to_string(code));
  return true;
}

bool NNTPLooper::SendCommand(const std::string& command, bool log, char* line, uint32 size) {
  Send(command, log);
  if (!NextLine(line, size)) return false;
  if (ReplyCode(line, 0) != kLoginRequired) return true;

  Login login;
  if (!ReadStoredLogin(&login, false)) return true;
  LogIn(login);
  Send(command, log);
  return NextLine(line, size);
}
