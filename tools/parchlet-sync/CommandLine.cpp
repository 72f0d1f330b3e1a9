// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/parchlet-sync/CommandLine.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/Globals.h"
#include "core/Version.h"
#include "store/NewsDirs.h"
#include "tools/parchlet-sync/Commands.h"
#include "tools/parchlet-sync/RunDeadline.h"
#include "tools/parchlet-sync/SyncSession.h"

namespace {

// Turns the words of the command line into an Invocation and runs its command. Parse collects
// words and options without checking that they suit the command, because options may stand before
// it. Then --version and help are answered, ApplyOptions copies the option values into the
// arguments, CheckWordCount checks the result, and Run opens the log and the session. A UsageError
// from these checks ends in Refuse and exit code 2.
constexpr int kUsageExit = 2;
constexpr const char* kUsage = "usage: parchlet-sync [--log FILE] [--timeout SECONDS] COMMAND [OPTIONS] [ARGUMENTS]";

// The command and option pointers lead into the static tables, so they stay valid for the whole
// run; command is null until a command word was read.
struct Invocation {
  std::string logFile;
  // --timeout: microseconds, 0 for none.
  bigtime_t timeout = 0;
  bool help = false;
  bool version = false;
  const Command* command = nullptr;
  Arguments arguments;
  // The options of the command, with their values, in the order given.
  std::vector<std::pair<const Option*, std::string>> options;
};

bool IsHelp(const std::string& word) { return word == "--help" || word == "-h"; }

// "--name" or "--name=value" of a long option; a word of its own otherwise.
bool IsOption(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

// "NAME USAGE", as the command is called.
std::string CallOf(const Command& command) {
  return command.usage[0] == '\0' ? command.name : std::string(command.name) + " " + command.usage;
}

void PrintOverview(FILE* out) {
  std::fprintf(out,
               "%s\n"
               "       parchlet-sync COMMAND --help\n"
               "       parchlet-sync --version\n\n"
               "Works on the same servers, subscriptions and outbox as Parchlet.\n"
               "Progress shows on a terminal only; problems go to stderr, and the exit\n"
               "code is 1 when there was any (2 for a command line that can't be used).\n"
               "--log FILE writes the protocol log there. --timeout SECONDS bounds the whole\n"
               "run: then it stops, keeps what was done, and exits with 3. Options may come\n"
               "before or after the command; after \"--\" every word is taken as it is.\n\n"
               "Commands:\n",
               kUsage);
  // A long call has its summary on a line of its own, in the same column.
  for (const Command& command : AllCommands()) {
    std::string call = CallOf(command);
    // The text is now longer than 42, so the format adds no padding. The new line gets 2 + 42
    // blanks and the format's own space, which puts the summary in column 46, as on the short
    // lines.
    if (call.size() > 42) call += "\n  " + std::string(42, ' ');
    std::fprintf(out, "  %-42s %s\n", call.c_str(), command.summary);
  }
}

void PrintCommandHelp(const Command& command) {
  std::string summary = command.summary;
  summary[0] = char(std::toupper(static_cast<unsigned char>(summary[0])));
  std::printf("usage: parchlet-sync %s\n\n%s.\n", CallOf(command).c_str(), summary.c_str());
  if (command.details[0] != '\0') std::printf("%s\n", command.details);
}

// The value of an option: after "=", or the next word.
std::string TakeValue(const std::vector<std::string>& words, size_t* i, const std::string& name,
                      const std::string* inlineValue, const char* what) {
  // An inline value counts even when it is empty: "--reply-to=" gives "" and leaves the next word
  // alone.
  if (inlineValue) return *inlineValue;
  if (*i + 1 >= words.size()) throw UsageError(name + " needs " + what);
  // The next word is taken whatever it looks like, so "--log --tls" logs to a file named "--tls".
  // Moving the index keeps Parse from reading that word again.
  return words[++*i];
}

// A time limit in seconds, fractions allowed: above 0, at most a year.
bigtime_t Seconds(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  // strtod would skip leading blanks, so a text that is empty or starts with one is not converted:
  // end stays null and the next test refuses it.
  double seconds = text.empty() || std::isspace(static_cast<unsigned char>(text[0])) ? 0 : std::strtod(text.c_str(), &end);
  // "5x" fails because end stops at the x. The negated comparison also refuses NaN, which is not
  // greater than anything.
  if (end == nullptr || *end != '\0' || errno != 0 || !(seconds > 0) || seconds > 366.0 * 24 * 3600)
    throw UsageError("--timeout needs SECONDS, a number above 0, not \"" + text + "\"");
  // 1.5 becomes 1500000 microseconds. A value below one microsecond is raised to 1, because 0
  // means no limit.
  return std::max<bigtime_t>(1, bigtime_t(seconds * 1e6));
}

// Reads one option word; the command's options are checked against the
// command once it is known, wherever they stood.
void ReadOption(const std::vector<std::string>& words, size_t* i, Invocation* call) {
  const std::string& word = words[*i];
  // Only words starting with "--" are split, and at the first "=": "--log=a=b" gives the name
  // "--log" and the value "a=b".
  size_t equals = word.rfind("--", 0) == 0 ? word.find('=') : std::string::npos;
  const std::string name = word.substr(0, equals);
  const std::string given = equals == std::string::npos ? "" : word.substr(equals + 1);
  const std::string* inlineValue = equals == std::string::npos ? nullptr : &given;
  if (IsHelp(name) || name == "--version") {
    if (inlineValue) throw UsageError(name + " takes no value");
    (IsHelp(name) ? call->help : call->version) = true;
  } else if (name == "--log") {
    call->logFile = TakeValue(words, i, name, inlineValue, "a FILE");
  } else if (name == "--timeout") {
    call->timeout = Seconds(TakeValue(words, i, name, inlineValue, "SECONDS"));
  } else if (const Option* option = FindOption(name)) {
    if (!option->value && inlineValue) throw UsageError(name + " takes no value");
    // An option with a null value text is a flag; it gets an empty string, which the flag setters
    // ignore.
    call->options.push_back({option, option->value ? TakeValue(words, i, name, inlineValue, option->value) : ""});
  } else {
    throw UsageError("unknown option " + word);
  }
}

Invocation Parse(const std::vector<std::string>& words, const Command** command) {
  Invocation call;
  bool literal = false;  // after "--" a word is taken as it is
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (!literal && word == "--") {
      literal = true;
    } else if (!literal && IsOption(word)) {
      ReadOption(words, &i, &call);
    } else if (call.command == nullptr) {
      // The caller's pointer is set at once, so that Refuse can show this command's usage when a
      // later word throws. An unknown word leaves it null, which gives the general usage.
      call.command = *command = FindCommand(word);
      if (call.command == nullptr) throw UsageError("unknown command " + word);
    } else {
      call.arguments.words.push_back(word);
    }
  }
  return call;
}

void ApplyOptions(Invocation* call) {
  for (const auto& [option, value] : call->options) {
    if (!Takes(*call->command, option->name))
      throw UsageError(std::string(call->command->name) + " takes no option " + option->name);
    // The setters run in the order given, so the later of two settings stays: "--compress
    // --no-compress" ends with compress at 0.
    option->set(&call->arguments, value);
  }
}

void CheckWordCount(const Invocation& call) {
  if (call.arguments.tls && call.arguments.startTls) throw UsageError("--tls and --starttls exclude each other");
  size_t count = call.arguments.words.size();
  if (count < call.command->minWords)
    throw UsageError(std::string(call.command->name) + " needs more arguments");
  if (count > 0 && call.command->maxWords == 0)
    throw UsageError(std::string(call.command->name) + " takes no arguments, not \"" + call.arguments.words[0] + "\"");
  // The word at index maxWords is the first surplus one: with a maximum of 2 and four words, the
  // third is named.
  if (count > call.command->maxWords)
    throw UsageError(std::string(call.command->name) + " takes fewer arguments: \"" +
                     call.arguments.words[call.command->maxWords] + "\" is one too many");
}

// What to do about a command line that can't be used: what is wrong, the
// usage, and where to read more.
int Refuse(const UsageError& error, const Command* command) {
  std::fprintf(stderr, "parchlet-sync: %s\n", error.what());
  if (command) {
    std::fprintf(stderr, "usage: parchlet-sync %s\n", CallOf(*command).c_str());
    std::fprintf(stderr, "Try 'parchlet-sync %s --help' for more.\n", command->name);
  } else {
    std::fprintf(stderr, "%s\nTry 'parchlet-sync --help' for more.\n", kUsage);
  }
  return kUsageExit;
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
  // Static, because alldirs still points to it after this function returns.
  static NewsDirs dirs;
  alldirs = &dirs;
  SyncSession session;
  const std::string limit = "stopped at the time limit of --timeout; what was done so far is kept";
  // Declared after session, so that it is destroyed first even when something throws: its callback
  // holds a reference to session.
  std::optional<RunDeadline> deadline;
  if (call.timeout > 0)
    deadline.emplace(call.timeout, [&session] { session.TimedOut(); }, SyncSession::kTimedOutExit,
                     "parchlet-sync: " + limit + "\n");
  session.Guard([&] { call.command->run(session, call.arguments); });
  deadline.reset();
  if (session.ExitCode() == SyncSession::kTimedOutExit) session.Output().Error(limit);
  return session.ExitCode();
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& words) {
  const Command* command = nullptr;
  try {
    Invocation call = Parse(words, &command);
    // This comes before the help and the missing command, but Parse has read the whole line by
    // now, so an unknown option next to --version is still refused.
    if (call.version) {
      std::fputs(version::Text("parchlet-sync").c_str(), stdout);
      return 0;
    }
    if (call.command == nullptr) {
      // A command's option without a command is refused even together with --help, since this test
      // comes before the overview.
      if (!call.options.empty()) throw UsageError(std::string(call.options.front().first->name) + " needs a COMMAND");
      // The same text is an answer on stdout with code 0 when asked for, and a complaint on stderr
      // with code 2 when the command is missing.
      PrintOverview(call.help ? stdout : stderr);
      return call.help ? 0 : kUsageExit;
    }
    // Help comes before the checks below, so that "post --help" works without the two words post
    // needs.
    if (call.help) {
      PrintCommandHelp(*call.command);
      return 0;
    }
    ApplyOptions(&call);
    CheckWordCount(call);
    return Run(call);
  } catch (const UsageError& error) {
    return Refuse(error, command);
  }
}
