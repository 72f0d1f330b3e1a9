// The subcommands of parchlet-sync, one function each. Each raises the
// PLException family for what the user is to hear, or UsageError for a
// command line that makes no sense.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/messaging/SupportDefs.h"
#include "store/BodyTarget.h"

class SyncSession;

struct Arguments {
  std::vector<std::string> words;  // after the subcommand's name
  std::string followup;            // post --followup FILE
  bool tls = false;                // add-server --tls
  bool startTls = false;           // add-server --starttls
  int compress = -1;               // add-server --compress (1) / --no-compress (0)
  std::string fingerprint;         // trust --fingerprint HEX
  bool force = false;              // unsubscribe --force
  std::string backlog;             // subscribe --backlog N|all
  std::string older;               // headers --older N
  std::optional<std::string> days; // expire --days N
};

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using CommandFunction = void (*)(SyncSession& session, const Arguments& arguments);

struct Command {
  const char* name;
  const char* usage;    // the words after the name
  const char* summary;  // one line for the overview
  const char* details;  // the rest of the subcommand's --help
  size_t minWords;
  size_t maxWords;
  CommandFunction run;
};

const std::vector<Command>& AllCommands();
const Command* FindCommand(const std::string& name);

void ListServers(SyncSession& session, const Arguments& arguments);
void AddServerCommand(SyncSession& session, const Arguments& arguments);
void TrustCommand(SyncSession& session, const Arguments& arguments);
void RemoveServerCommand(SyncSession& session, const Arguments& arguments);
void LoginCommand(SyncSession& session, const Arguments& arguments);
void GetListCommand(SyncSession& session, const Arguments& arguments);
void GroupsCommand(SyncSession& session, const Arguments& arguments);
void SubscribeCommand(SyncSession& session, const Arguments& arguments);
void UnsubscribeCommand(SyncSession& session, const Arguments& arguments);
void SubscriptionsCommand(SyncSession& session, const Arguments& arguments);
void HeadersCommand(SyncSession& session, const Arguments& arguments);
void BodyCommand(SyncSession& session, const Arguments& arguments);
void BodiesCommand(SyncSession& session, const Arguments& arguments);
void IdentityCommand(SyncSession& session, const Arguments& arguments);
void PostCommand(SyncSession& session, const Arguments& arguments);
void SendCommand(SyncSession& session, const Arguments& arguments);
void ImportNewsrcCommand(SyncSession& session, const Arguments& arguments);
void ExportNewsrcCommand(SyncSession& session, const Arguments& arguments);
void ExpireCommand(SyncSession& session, const Arguments& arguments);

// subscribe --backlog N|all as GroupFolder::Backlog counts it; "" is the
// default. UsageError for anything else.
int32 BacklogArgument(const std::string& word);

// The article FILE of GROUP's folder as a body request needs it, found as
// the main window finds the selected row's; raises the PLException family
// ("Can not find article file", ...) when it can not be asked for.
BodyTarget FindArticle(const std::string& group, const std::string& file);
// The article's body is stored.
bool HasStoredBody(const std::string& group, const std::string& file);
