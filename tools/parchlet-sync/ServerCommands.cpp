// servers, add-server, trust, remove-server, login, get-list, groups.
#include <cstdio>
#include <iostream>

#include "core/MessageCodes.h"
#include "core/PLException.h"
#include "nntp/CertificateProbe.h"
#include "prefs/GroupBrowser.h"
#include "prefs/ServerList.h"
#include "store/NewsDirs.h"
#include "store/ServerFile.h"
#include "tools/parchlet-sync/Commands.h"
#include "tools/parchlet-sync/SyncSession.h"
#include "tools/parchlet-sync/Terminal.h"

namespace {

// The tool names servers on the command line, so a typo must not go
// unnoticed the way an unselected list entry would.
void RequireKnownServer(const std::string& server) {
  if (!ServerFile(alldirs->Servers(), server).Exists())
    throw PLFileError("Unknown server \"" + server + "\" (add it with add-server)");
}

BMessage WithServer(uint32 what, const std::string& server) {
  BMessage message(what);
  message.AddString(field::kServer, server);
  return message;
}

}  // namespace

void ListServers(SyncSession& session, const Arguments&) {
  for (const std::string& name : prefs::ReadServers()) session.Output().Out(name);
}

void AddServerCommand(SyncSession& session, const Arguments& arguments) {
  const std::string& typed = arguments.words[0];
  if (typed.empty()) throw UsageError("the server name is empty");
  prefs::TypedServer named = prefs::ParseServerName(typed);
  if (named.tls && arguments.startTls) throw UsageError("nntps:// is TLS from the first byte, not --starttls");
  ServerSecurity security = arguments.tls ? ServerSecurity::kTls
                            : arguments.startTls ? ServerSecurity::kStartTls
                                                 : ServerSecurity::kPlain;
  bool added = arguments.compress < 0 ? prefs::AddServer(typed, security)
                                      : prefs::AddServer(typed, security, arguments.compress == 1);
  if (!added)
    session.Output().Error("server \"" + named.name + "\" is listed already");
}

void TrustCommand(SyncSession& session, const Arguments& arguments) {
  const std::string server = prefs::ParseServerName(arguments.words[0]).name;
  RequireKnownServer(server);
  if (!arguments.fingerprint.empty()) {
    prefs::TrustCertificate(server, arguments.fingerprint);
    return;
  }
  TlsVerdict verdict = CertificateProbe::Check(server, prefs::ReadSecurity(server));
  session.Output().Out("Server " + server + ": " + verdict.Text());
  if (terminal::IsTerminal(0)) {
    std::fprintf(stderr, "Trust this certificate for %s? [y/N] ", server.c_str());
    std::fflush(stderr);
  }
  std::string answer;
  std::getline(std::cin, answer);
  if (answer.empty() || (answer[0] != 'y' && answer[0] != 'Y'))
    throw PLException("The certificate of " + server + " was not trusted");
  prefs::TrustCertificate(server, verdict.fingerprint);
}

void RemoveServerCommand(SyncSession&, const Arguments& arguments) {
  const std::string& server = arguments.words[0];
  if (server.empty()) throw UsageError("the server name is empty");
  if (!prefs::RemoveServer(server)) throw PLFileError("Unknown server \"" + server + "\"");
}

void LoginCommand(SyncSession&, const Arguments& arguments) {
  const std::string& server = arguments.words[0];
  RequireKnownServer(server);
  std::string password;
  if (!terminal::ReadSecretLine("Password for " + arguments.words[1] + " at " + server + ": ", &password))
    throw PLException("No password given");
  if (prefs::SaveLoginPassword(server, arguments.words[1], password)) return;
  // The keyring that held the password is gone: the file only when the user says so.
  if (terminal::IsTerminal(0)) {
    std::fprintf(stderr, "%s [y/N] ", prefs::FileInsteadOfKeyringQuestion(server).c_str());
    std::fflush(stderr);
  }
  std::string answer;
  std::getline(std::cin, answer);
  if (answer.empty() || (answer[0] != 'y' && answer[0] != 'Y'))
    throw PLException("The keyring is not available; the password of " + server + " was not stored");
  prefs::SaveLoginPassword(server, arguments.words[1], password, true);
}

void GetListCommand(SyncSession& session, const Arguments& arguments) {
  const std::string& server = arguments.words[0];
  RequireKnownServer(server);
  BatchRunner& batch = session.Batch();
  batch.Post(WithServer(CONNECT, server));
  batch.Post(WithServer(GET_GROUPLIST, server));
  batch.Post(BMessage(DISCONNECT));
  batch.Finish();
  if (batch.Reports(LIST_DONE) == 0) session.SetFailed();
}

void GroupsCommand(SyncSession& session, const Arguments& arguments) {
  const std::string& server = arguments.words[0];
  RequireKnownServer(server);
  std::string filter = arguments.words.size() > 1 ? arguments.words[1] : std::string();
  // One write for the whole list, however long.
  session.Output().OutText(prefs::ReadGroupLines(server, filter));
}
