// SPDX-License-Identifier: GPL-3.0-or-later
// servers, add-server, trust, remove-server, login, get-list, groups.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

BMessage WithServer(uint32 what, const std::string& server) {
  BMessage message(what);
  message.AddString(field::kServer, server);
  return message;
}

// A server counts as added when its server file exists.
bool IsAdded(const std::string& server) { return ServerFile(alldirs->Servers(), server).Exists(); }

// The server a command without HOST works on: the one NNTPSERVER names,
// as tin and slrn take it, while no server is added yet or when it names
// one that is. The line on stderr says which it is.
std::string DefaultServer(SyncSession& session, const std::string& command) {
  // Unset and empty are treated alike: both throw, and only the wording depends on whether a
  // server is added.
  const char* value = std::getenv("NNTPSERVER");
  std::vector<std::string> added = prefs::ReadServers();
  if (value == nullptr || *value == '\0') {
    if (added.empty()) throw UsageError(command + " needs a HOST (or NNTPSERVER set to one)");
    throw UsageError(command + " needs a HOST: one of the servers \"servers\" lists");
  }
  std::string server = prefs::ParseServerName(value).name;
  // With no server added, whatever name NNTPSERVER holds goes through, so a first add-server or
  // get-list can work from it. Once "a" is added, a value naming "b" is refused.
  if (!added.empty() && !IsAdded(server))
    throw UsageError(command + " needs a HOST: NNTPSERVER names " + server + ", which is not added, and others are");
  session.Output().Error("no HOST given: using " + server + " from NNTPSERVER");
  // Returns the text as typed rather than the parsed name, because AddServerCommand still reads
  // the TLS choice from it.
  return value;
}

}  // namespace

// An empty file counts as no list, just like one that can't be opened or measured.
bool HasGroupList(const std::string& server) {
  BFile file;
  off_t size = 0;
  return ServerFile(alldirs->Servers(), server).Open(&file) == B_OK && file.GetSize(&size) == B_OK && size > 0;
}

// `otherwise` is appended straight after "first", so it must bring its own leading space or
// punctuation.
void RequireGroupList(const std::string& server, const std::string& otherwise) {
  if (!HasGroupList(server))
    throw PLFileError("No group list of " + server + " is stored yet: run 'parchlet-sync get-list " + server +
                      "' first" + otherwise);
}

// ReadGroups gets the group as its filter; the exact, case-sensitive comparison afterwards
// decides, so a longer name that contains the group is no match.
bool InGroupList(const std::string& server, const std::string& group) {
  std::vector<std::string> lines = prefs::ReadGroups(server, group);
  return std::find(lines.begin(), lines.end(), group) != lines.end();
}

// Gives back the parsed name, which the commands then use in place of what was typed.
std::string KnownServer(const std::string& typed) {
  // The tool names servers on the command line, so a typo must not go
  // unnoticed the way an unselected list entry would.
  std::string server = prefs::ParseServerName(typed).name;
  if (!IsAdded(server)) throw PLFileError("Unknown server \"" + server + "\" (add it with add-server)");
  return server;
}

void ListServers(SyncSession& session, const Arguments&) {
  for (const std::string& name : prefs::ReadServers()) session.Output().Out(name);
}

void AddServerCommand(SyncSession& session, const Arguments& arguments) {
  const std::string typed = arguments.words.empty() ? DefaultServer(session, "add-server") : arguments.words[0];
  // Only a HOST given as an empty word gets here empty, since DefaultServer throws for an empty
  // NNTPSERVER.
  if (typed.empty()) throw UsageError("the server name is empty");
  prefs::TypedServer named = prefs::ParseServerName(typed);
  // Refused before anything is stored, as one connection can't both begin in TLS and switch to it
  // later.
  if (named.tls && arguments.startTls) throw UsageError(typed + " is TLS from the first byte, not --starttls");
  // --tls is tested first and so wins if both options are set.
  ServerSecurity security = arguments.tls ? ServerSecurity::kTls
                            : arguments.startTls ? ServerSecurity::kStartTls
                                                 : ServerSecurity::kPlain;
  // A negative `compress` means no choice was made, and the shorter call leaves it to AddServer; 1
  // passes true, 0 passes false.
  bool added = arguments.compress < 0 ? prefs::AddServer(typed, security)
                                      : prefs::AddServer(typed, security, arguments.compress == 1);
  if (!added)
    session.Output().Error("server \"" + named.name + "\" is listed already");
}

// Needs a HOST in words[0], which is read here without a test.
void TrustCommand(SyncSession& session, const Arguments& arguments) {
  const std::string server = KnownServer(arguments.words[0]);
  // A fingerprint given on the command line is stored at once, with no probe and no question.
  if (!arguments.fingerprint.empty()) {
    prefs::TrustCertificate(server, arguments.fingerprint);
    return;
  }
  TlsVerdict verdict = CertificateProbe::Check(server, prefs::ReadSecurity(server));
  session.Output().Out("Server " + server + ": " + verdict.Text());
  // Only the question depends on a terminal. The answer is read either way, so a piped "y" works
  // too.
  if (terminal::IsTerminal(0)) {
    std::fprintf(stderr, "Trust this certificate for %s? [y/N] ", server.c_str());
    std::fflush(stderr);
  }
  std::string answer;
  std::getline(std::cin, answer);
  // Just the first character counts: "yes" accepts, while " y", an empty line or the end of input
  // declines.
  if (answer.empty() || (answer[0] != 'y' && answer[0] != 'Y'))
    throw PLException("The certificate of " + server + " was not trusted");
  // Stores the fingerprint of the verdict just shown, without probing again, so the answer applies
  // to that certificate.
  prefs::TrustCertificate(server, verdict.fingerprint);
}

// Skips KnownServer, since RemoveServer itself tells by its result whether the server was there.
void RemoveServerCommand(SyncSession&, const Arguments& arguments) {
  const std::string server = prefs::ParseServerName(arguments.words[0]).name;
  if (server.empty()) throw UsageError("the server name is empty");
  if (!prefs::RemoveServer(server)) throw PLFileError("Unknown server \"" + server + "\"");
}

void LoginCommand(SyncSession& session, const Arguments& arguments) {
  const std::string server = KnownServer(arguments.words[0]);
  std::string password;
  // False means the input ended; an empty line returns true and goes on as the password.
  if (!terminal::ReadSecretLine("Password for " + arguments.words[1] + " at " + server + ": ", &password))
    throw PLException("No password given");
  // Where the password went is said when it is the server file.
  if (prefs::SaveLoginPassword(server, arguments.words[1], password)) {
    if (std::string note = prefs::PasswordInFileNote(server); !note.empty()) session.Output().Out(note);
    return;
  }
  // The keyring that held the password is gone: the file only when the user says so.
  if (terminal::IsTerminal(0)) {
    // Reached only when the first save returned false. As in TrustCommand, the answer is read even
    // when no question is shown.
    std::fprintf(stderr, "%s [y/N] ", prefs::FileInsteadOfKeyringQuestion(server).c_str());
    std::fflush(stderr);
  }
  std::string answer;
  std::getline(std::cin, answer);
  if (answer.empty() || (answer[0] != 'y' && answer[0] != 'Y'))
    throw PLException("The keyring is not available; the password of " + server + " was not stored");
  // The last argument allows the server file, so this call must stay behind the user's "y". The
  // password already read is used again.
  prefs::SaveLoginPassword(server, arguments.words[1], password, true);
  session.Output().Out(prefs::PasswordInFileNote(server));
}

void GetListCommand(SyncSession& session, const Arguments& arguments) {
  std::string typed = arguments.words.empty() ? DefaultServer(session, "get-list") : arguments.words[0];
  // Must come before KnownServer, which refuses a server not yet added. A HOST typed by the user
  // is never added here.
  if (arguments.words.empty() && prefs::ReadServers().empty()) prefs::AddServer(typed);
  const std::string server = KnownServer(typed);
  BatchRunner& batch = session.Batch();
  // The order matters: the engine takes the requests as posted, so the list is asked for between
  // connecting and disconnecting.
  batch.Post(WithServer(CONNECT, server));
  batch.Post(WithServer(GET_GROUPLIST, server));
  batch.Post(BMessage(DISCONNECT));
  batch.Finish();
  // Read after Finish, when the batch's reports have been counted; no LIST_DONE among them makes
  // the run fail.
  if (batch.Reports(LIST_DONE) == 0) session.SetFailed();
}

void GroupsCommand(SyncSession& session, const Arguments& arguments) {
  const std::string server = KnownServer(arguments.words[0]);
  RequireGroupList(server);
  std::string filter = arguments.words.size() > 1 ? arguments.words[1] : std::string();
  // One write for the whole list, however long.
  session.Output().OutText(prefs::ReadGroupLines(server, filter));
}
