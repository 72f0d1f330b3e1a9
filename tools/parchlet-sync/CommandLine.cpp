#include "tools/parchlet-sync/CommandLine.h"

#include <cctype>
#include <cstdio>

#include "core/Globals.h"
#include "store/NewsDirs.h"
#include "tools/parchlet-sync/Commands.h"
#include "tools/parchlet-sync/SyncSession.h"

namespace {

constexpr int kUsageExit = 2;

struct Invocation {
  std::string logFile;
  bool help = false;
  const Command* command = nullptr;
  Arguments arguments;
};

bool IsHelp(const std::string& word) { return word == "--help" || word == "-h"; }

bool TakesBacklog(const Command* command) {
  return command->run == SubscribeCommand || command->run == ImportNewsrcCommand;
}

void PrintOverview(FILE* out) {
  std::fputs(
      "usage: parchlet-sync [--log FILE] COMMAND [ARGUMENTS]\n"
      "       parchlet-sync COMMAND --help\n\n"
      "Works on the same servers, subscriptions and outbox as Parchlet.\n"
      "Progress shows on a terminal only; problems go to stderr, and the exit\n"
      "code is 1 when there was any. --log FILE writes the protocol log there.\n\n"
      "Commands:\n",
      out);
  for (const Command& command : AllCommands()) {
    std::string call = std::string(command.name) + " " + command.usage;
    std::fprintf(out, "  %-42s %s\n", call.c_str(), command.summary);
  }
}

void PrintCommandHelp(const Command& command) {
  std::string summary = command.summary;
  summary[0] = char(std::toupper(static_cast<unsigned char>(summary[0])));
  std::printf("usage: parchlet-sync %s %s\n\n%s.\n", command.name, command.usage, summary.c_str());
  if (command.details[0] != '\0') std::printf("%s\n", command.details);
}

// Options of the tool come before the subcommand; --followup belongs to
// "post", --tls, --starttls and --[no-]compress to "add-server", --fingerprint to "trust",
// --force to "unsubscribe", --backlog to "subscribe" and "import-newsrc", --older to "headers",
// --days to "expire" and --help to whichever part it follows.
Invocation Parse(const std::vector<std::string>& words) {
  Invocation call;
  size_t i = 0;
  for (; i < words.size() && words[i].rfind("-", 0) == 0 && call.command == nullptr; ++i) {
    if (IsHelp(words[i])) call.help = true;
    else if (words[i] == "--log" && i + 1 < words.size()) call.logFile = words[++i];
    else if (words[i] == "--log") throw UsageError("--log needs a FILE");
    else throw UsageError("unknown option " + words[i]);
  }
  if (call.help || i == words.size()) return call;
  call.command = FindCommand(words[i]);
  if (call.command == nullptr) throw UsageError("unknown command " + words[i]);
  bool literal = false;  // after "--" a word is taken as it is
  for (++i; i < words.size(); ++i) {
    if (literal) call.arguments.words.push_back(words[i]);
    else if (words[i] == "--") literal = true;
    else if (IsHelp(words[i])) call.help = true;
    else if (words[i] == "--followup" && call.command->run == PostCommand && i + 1 < words.size())
      call.arguments.followup = words[++i];
    else if (words[i] == "--tls" && call.command->run == AddServerCommand) call.arguments.tls = true;
    else if (words[i] == "--starttls" && call.command->run == AddServerCommand) call.arguments.startTls = true;
    else if (words[i] == "--compress" && call.command->run == AddServerCommand) call.arguments.compress = 1;
    else if (words[i] == "--no-compress" && call.command->run == AddServerCommand) call.arguments.compress = 0;
    else if (words[i] == "--fingerprint" && call.command->run == TrustCommand && i + 1 < words.size())
      call.arguments.fingerprint = words[++i];
    else if (words[i] == "--fingerprint" && call.command->run == TrustCommand)
      throw UsageError("--fingerprint needs the HEX digits");
    else if (words[i] == "--force" && call.command->run == UnsubscribeCommand) call.arguments.force = true;
    else if (words[i] == "--days" && call.command->run == ExpireCommand && i + 1 < words.size())
      call.arguments.days = words[++i];
    else if (words[i] == "--days" && call.command->run == ExpireCommand) throw UsageError("--days needs a number");
    else if (words[i] == "--backlog" && TakesBacklog(call.command) && i + 1 < words.size())
      call.arguments.backlog = words[++i];
    else if (words[i] == "--older" && call.command->run == HeadersCommand && i + 1 < words.size())
      call.arguments.older = words[++i];
    else if (words[i] == "--older" && call.command->run == HeadersCommand)
      throw UsageError("--older needs a number of articles");
    else if (words[i] == "--backlog" && TakesBacklog(call.command))
      throw UsageError("--backlog needs a number or \"all\"");
    else call.arguments.words.push_back(words[i]);
  }
  return call;
}

void CheckWordCount(const Invocation& call) {
  if (call.arguments.tls && call.arguments.startTls) throw UsageError("--tls and --starttls exclude each other");
  size_t count = call.arguments.words.size();
  if (count < call.command->minWords || count > call.command->maxWords)
    throw UsageError(std::string("usage: parchlet-sync ") + call.command->name + " " + call.command->usage);
}

// The log is opened afresh for this run only when asked for; without it
// nothing is written to the working folder.
bool OpenLog(const std::string& path) {
  if (path.empty()) return true;
  return logfile.SetTo(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE) == B_OK;
}

int Run(const Invocation& call) {
  if (!OpenLog(call.logFile)) {
    std::fprintf(stderr, "parchlet-sync: can not open the log file %s\n", call.logFile.c_str());
    return kUsageExit;
  }
  static NewsDirs dirs;
  alldirs = &dirs;
  SyncSession session;
  session.Guard([&] { call.command->run(session, call.arguments); });
  return session.ExitCode();
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& words) {
  try {
    Invocation call = Parse(words);
    if (call.command == nullptr) {
      PrintOverview(call.help ? stdout : stderr);
      return call.help ? 0 : kUsageExit;
    }
    if (call.help) {
      PrintCommandHelp(*call.command);
      return 0;
    }
    CheckWordCount(call);
    return Run(call);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "parchlet-sync: %s\n", error.what());
    return kUsageExit;
  }
}
