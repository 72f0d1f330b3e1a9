// servers, add-server, remove-server, login, get-list, groups.
#include "app/MessageCodes.h"
#include "app/PLException.h"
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
  const std::string& server = arguments.words[0];
  if (server.empty()) throw UsageError("the server name is empty");
  if (!prefs::AddServer(server)) session.Output().Error("server \"" + server + "\" is listed already");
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
  prefs::SaveLoginPassword(server, arguments.words[1], password);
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
  for (const std::string& group : prefs::ReadGroups(server, filter)) session.Output().Out(group);
}
