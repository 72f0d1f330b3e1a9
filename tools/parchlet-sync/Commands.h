// SPDX-License-Identifier: GPL-3.0-or-later
// The subcommands of parchlet-sync, one function each. Each raises the
// PLException family for what the user is to hear, or UsageError for a
// command line that makes no sense.
//
// A new subcommand is its function, declared here, and its row in the
// command table (CommandTable.cpp); the options its usage names are the
// ones it takes. A new option is its row in the option table beside it,
// with a field in Arguments. The command line, --help, the check that an
// option belongs to its command and the manual page test follow the tables.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/messaging/SupportDefs.h"
#include "store/BodyTarget.h"

class SyncSession;

// identity --add, --group, --set (one of them), and the settings an
// identity may change; --remove LABEL is Arguments::remove.
struct IdentityOptions {
  std::string mode;  // "", "add", "group", "set"
  std::optional<std::string> replyTo;
  std::optional<std::string> signatureFile;
  std::optional<std::string> spellLanguage;
  bool HasSettings() const { return replyTo || signatureFile || spellLanguage; }
};

struct Arguments {
  std::vector<std::string> words;  // the words that are no option, after the subcommand's name
  std::string followup;            // post --followup FILE
  bool tls = false;                // add-server --tls
  bool startTls = false;           // add-server --starttls
  int compress = -1;               // add-server --compress (1) / --no-compress (0)
  std::string fingerprint;         // trust --fingerprint HEX
  bool force = false;              // subscribe, unsubscribe, post --force
  std::string backlog;             // subscribe --backlog N|all
  std::string older;               // headers --older N
  std::optional<std::string> days; // expire --days N
  bool unread = false;             // list --unread
  bool tsv = false;                // list --tsv
  bool keepUnread = false;         // body --keep-unread
  bool all = false;                // mark-read, mark-unread --all
  std::string remove;              // outbox --remove FILE
  std::string to;                  // save --to DIR
  IdentityOptions identity;        // identity --add, --reply-to ...
  bool check = false;              // score --check
};

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using CommandFunction = void (*)(SyncSession& session, const Arguments& arguments);

// A subcommand. The options it takes are those its usage names.
struct Command {
  const char* name;
  const char* usage;    // the words after the name
  const char* summary;  // one line for the overview
  const char* details;  // the rest of the subcommand's --help
  size_t minWords;
  size_t maxWords;
  CommandFunction run;
};

// An option of a subcommand, anywhere on the command line. `value` says
// what must follow it ("FILE"), nullptr for an option that stands alone.
struct Option {
  const char* name;
  const char* value;
  void (*set)(Arguments* arguments, const std::string& value);
};

const std::vector<Command>& AllCommands();
const Command* FindCommand(const std::string& name);
const Option* FindOption(const std::string& name);
// Whether the command's usage names the option.
bool Takes(const Command& command, const std::string& option);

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
void ListCommand(SyncSession& session, const Arguments& arguments);
void MarkReadCommand(SyncSession& session, const Arguments& arguments);
void MarkUnreadCommand(SyncSession& session, const Arguments& arguments);
void OutboxCommand(SyncSession& session, const Arguments& arguments);
void SaveCommand(SyncSession& session, const Arguments& arguments);
void ScoreCommand(SyncSession& session, const Arguments& arguments);

// subscribe --backlog N|all as GroupFolder::Backlog counts it; "" is the
// default. UsageError for anything else.
int32 BacklogArgument(const std::string& word);

// The article FILE of GROUP's folder as a body request needs it, found as
// the main window finds the selected row's; raises the PLException family
// ("No article FILE in GROUP ...", ...) when it can not be asked for.
BodyTarget FindArticle(const std::string& group, const std::string& file);
// The article's body is stored.
bool HasStoredBody(const std::string& group, const std::string& file);
// A server named on the command line, as host[:port] or with one of the
// news schemes (nntp://, news://, nntps://, snews://), that is added
// already: its name. PLFileError, saying how to add it, otherwise.
std::string KnownServer(const std::string& typed);
// Whether the server's group list was fetched; RequireGroupList raises,
// saying to run get-list (and then `otherwise`), when it was not.
bool HasGroupList(const std::string& server);
void RequireGroupList(const std::string& server, const std::string& otherwise = "");
// Whether the stored group list of the server names the group.
bool InGroupList(const std::string& server, const std::string& group);
// The name of a subscribed group; PLDirectoryError, naming it, otherwise.
std::string SubscribedGroup(const std::string& group);
// The named groups, each of which must be subscribed, or every subscribed
// group (sorted) when none is named.
std::vector<std::string> GroupsNamedOrSubscribed(const std::vector<std::string>& named);
