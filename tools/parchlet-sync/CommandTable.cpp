// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>

#include "tools/parchlet-sync/Commands.h"

namespace {

// identity takes one of --add, --group, --set and --delete at a time.
void IdentityMode(Arguments* arguments, const char* mode) {
  // A reference, so that the assignment below changes the arguments themselves. An empty mode
  // means that none of the four options was seen yet.
  std::string& chosen = arguments->identity.mode;
  // ApplyOptions runs the setters in command-line order. With "--add --set" the mode is "add" when
  // "set" arrives, so the line is refused with both names in the message; "--add --add" passes, as
  // the mode is the same.
  if (!chosen.empty() && chosen != mode) throw UsageError("--" + chosen + " and --" + mode + " exclude each other");
  // The mode is stored without its dashes, which the message above puts back. The four options are
  // flags in kOptions, so the LABEL after them stays an ordinary word. That is why identity allows
  // 4 words: with --add they are LABEL, NAME, EMAIL and ORGANIZATION.
  chosen = mode;
}

// A row holds the name, the usage, the summary, the details for the command's help, the fewest and
// most words, and the function to run. The usage is more than help text: Takes looks up options in
// it, so a command accepts an option only when its usage names it. The word limits count neither
// options nor their values: "save GROUP FILE... --to DIR" needs 2 words. SIZE_MAX and size_t(-1)
// are the same number and mean no upper limit. Summaries start in lower case and have no full
// stop, because PrintCommandHelp adds both the capital and the stop.
const std::vector<Command> kCommands = {
    {"servers", "", "list the servers", "Lists the servers in the order the server folder gives them.",
     0, 0, ListServers},
    {"add-server", "[--tls|--starttls] [--compress|--no-compress] [HOST]", "add a server",
     "HOST is the name to connect to, as host, host:port or [v6address]:port (port 119 by default).\n"
     "--tls speaks TLS from the first byte (port 563 unless HOST gives one); --starttls starts TLS\n"
     "on the plain port before anything else is sent, and refuses a server that doesn't offer it.\n"
     "nntps://HOST and snews://HOST are the same as --tls HOST, nntp://HOST and news://HOST the\n"
     "same as HOST; the server is then listed as HOST.\n"
     "COMPRESS DEFLATE is used where the server offers it; --no-compress turns it off for this\n"
     "server (--compress turns it on again).\n"
     "Without HOST, the server NNTPSERVER names (host or host:port, as tin and slrn read it) is\n"
     "added while no server is added yet.\n"
     "A server that is listed already stays as it is, with its group list, login and settings.",
     0, 1, AddServerCommand},
    {"trust", "[--fingerprint HEX] HOST", "trust a server's certificate that fails verification",
     "Connects, shows the certificate's SHA-256 fingerprint and why it fails, and asks; an answer\n"
     "starting with y stores it. With --fingerprint, stores HEX without connecting. Only that\n"
     "certificate is trusted: a different one is refused again.",
     1, 1, TrustCommand},
    {"remove-server", "HOST", "remove a server with its group list and login",
     "Groups subscribed from the server stay subscribed.", 1, 1, RemoveServerCommand},
    {"login", "HOST USER", "store the login for a server",
     "The password is read from the terminal without echo, or as one line from standard input\n"
     "when that is not a terminal. It is never taken from the command line. It is kept in the\n"
     "desktop's keyring when one runs, otherwise in the server file. When the keyring that held\n"
     "it is not available, it asks first (\"y\" on the next line keeps it in the file).",
     2, 2, LoginCommand},
    {"get-list", "[HOST]", "fetch the server's list of groups",
     "Replaces the stored group list of HOST with the one the server sends. Without HOST, the\n"
     "server NNTPSERVER names is taken while no server is added yet (it is added first), or when\n"
     "it names one that is.",
     0, 1, GetListCommand},
    {"groups", "HOST [FILTER]", "show the stored group list of a server",
     "Shows the groups of HOST's stored list whose line holds FILTER (case-sensitive). The list\n"
     "is the one \"get-list HOST\" fetched last.",
     1, 2, GroupsCommand},
    {"subscribe", "[--backlog N|all] [--force] HOST GROUP", "subscribe to a group of a server",
     "GROUP must be in HOST's stored group list (\"get-list HOST\" fetches it); --force subscribes\n"
     "to a group the list does not name. The first \"headers\" takes the newest 25 articles of\n"
     "the group, or the newest N, or with \"all\" every article the server still has. A group\n"
     "that is subscribed already stays as it is.",
     2, 2, SubscribeCommand},
    {"unsubscribe", "[--force] GROUP", "unsubscribe from a group",
     "Removes the group's folder together with the articles fetched into it. A group that holds\n"
     "stored articles is only removed with --force; without it the count is reported.",
     1, 1,
     UnsubscribeCommand},
    {"subscriptions", "", "list the subscribed groups", "", 0, 0, SubscriptionsCommand},
    {"headers", "[--older N GROUP]", "fetch new headers for every subscribed group",
     "One connection per server; the groups are fetched by server, then by group.\n"
     "--older N GROUP fetches instead the N articles of GROUP below the oldest one stored.",
     0, 1,
     HeadersCommand},
    {"list", "[--unread] [--tsv] GROUP", "list the stored articles of a group",
     "One line an article, in thread order (an answer below the article it answers, indented):\n"
     "its number on the server, unread or read, the date in local time, the author, the\n"
     "subject, the number of lines and the file name, which \"body\" and \"mark-read\" take.\n"
     "--unread lists the unread articles only. --tsv writes the same fields separated by tabs,\n"
     "without the indent, with the thread depth as an eighth field, for scripts.",
     1, 1, ListCommand},
    {"body", "[--keep-unread] GROUP FILE...", "fetch articles' bodies and print them",
     "Each FILE is an article's file name in GROUP's folder (as \"list GROUP\" shows it); the\n"
     "bodies are printed in that order, each after a line that names it when there are several.\n"
     "Bodies fetched before are printed without connecting; the others come over one connection.\n"
     "The article file then holds the whole article as the server has it. What is printed is\n"
     "marked read, as the reader does; --keep-unread leaves it unread.",
     2, SIZE_MAX, BodyCommand},
    {"mark-read", "GROUP [FILE...|--all]", "mark articles read",
     "Marks the named articles of GROUP read, or with --all every article of the group.", 1, SIZE_MAX,
     MarkReadCommand},
    {"mark-unread", "GROUP [FILE...|--all]", "mark articles unread",
     "Marks the named articles of GROUP unread, or with --all every article of the group.", 1, SIZE_MAX,
     MarkUnreadCommand},
    {"bodies", "[GROUP...]", "fetch every body not stored yet, for reading offline",
     "Fetches the body of every article of the named groups (or of every subscribed group)\n"
     "whose body is not stored yet, one connection per server, and prints how many came.",
     0, SIZE_MAX, BodiesCommand},
    {"identity",
     "[--add|--group|--set|--delete] [--reply-to ADDRESS] [--signature-file FILE] [--spell LANGUAGE] "
     "[NAME EMAIL [ORGANIZATION]]",
     "show or set your name and address, and further identities",
     "Without arguments, shows every identity. NAME EMAIL sets the default identity.\n"
     "  --add LABEL NAME EMAIL [ORGANIZATION]  adds another identity, or changes it\n"
     "  --group LABEL PATTERN   LABEL is for the groups PATTERN fits (comp.lang.*; * and ?);\n"
     "                          an article gets, for the first of its groups a pattern fits, the\n"
     "                          identity of the longest such pattern, else the default one\n"
     "  --set LABEL             changes only the settings below (LABEL \"default\": the default one)\n"
     "  --delete LABEL          removes an identity\n"
     "With NAME EMAIL, --add or --set: --reply-to ADDRESS for Reply-To, --signature-file FILE for\n"
     "the signature (~/.signature is used when no signature is set), --spell LANGUAGE for the\n"
     "compose window's spelling (such as de_DE; \"none\" checks none). \"\" clears a setting.",
     0, 4, IdentityCommand},
    {"post", "[--followup FILE] [--force] GROUP SUBJECT", "write an article to the outbox",
     "The body is read from standard input. The article waits in the outbox as pending until\n"
     "\"send\"; its file name is printed. With --followup, FILE names the answered article in\n"
     "GROUP's folder: it is fetched first when only its header lines are stored, its text is\n"
     "quoted above the body, and the follow-up goes where the article asks (its Followup-To,\n"
     "else its Newsgroups), which is printed on a \"Newsgroups:\" line after the file name.\n"
     "GROUP (several separated by commas) is posted through the server of the first one\n"
     "subscribed; \"identity\" must have given your name and address first. An empty subject or\n"
     "body is refused, and so is a GROUP that no stored group list names, unless --force is\n"
     "given.",
     2, 2, PostCommand},
    {"outbox", "[--remove FILE]", "list the outbox, or remove a pending article",
     "One line an article, the pending ones first: pending or sent, the group, the subject, the\n"
     "file name and, for one the server refused, what it said. --remove FILE removes the pending\n"
     "article FILE without sending it.",
     0, 0, OutboxCommand},
    {"send", "", "post every pending article of the outbox",
     "One connection per server. Articles the server accepted are marked sent. One it refuses\n"
     "stays pending with the server's words, which \"outbox\" shows, and is named on stderr.",
     0, 0, SendCommand},
    {"import-newsrc", "[--backlog N|all] HOST FILE", "subscribe the groups of a .newsrc and mark them read",
     "Subscribes from HOST the groups FILE marks with \":\" (\"!\" groups are left out) and marks\n"
     "their stored articles in the listed ranges read. Headers are fetched from the end of the\n"
     "unbroken range read from article 1 on, so articles above a gap come as unread; running\n"
     "import-newsrc again after \"headers\" marks those read too. --backlog is how far back the\n"
     "first fetch goes for a group with no such range. Lines that can not be read are reported\n"
     "with their number and left out; a file that is no .newsrc at all is refused whole.",
     2, 2, ImportNewsrcCommand},
    {"export-newsrc", "HOST [FILE]", "write a .newsrc of the groups subscribed from a server",
     "Every group subscribed from HOST with \":\" and the articles read: all numbers up to the\n"
     "last one fetched but the stored unread articles, so that another reader shows the same\n"
     "unread ones and what arrived since. Written to standard output, or to FILE: its lines for\n"
     "these groups are replaced (their marks above the last article fetched stay), every other\n"
     "line stays, and the file is replaced whole or left as it was on a failure.",
     1, 2, ExportNewsrcCommand},
    {"expire", "[--days N] [GROUP...]", "remove read articles older than N days",
     "Removes from the named groups (every subscribed group without names) the article files\n"
     "that are read and were last written more than N days ago (90 by default; 0 takes every\n"
     "read one). Unread articles, the outbox and anything but article files stay.",
     0, size_t(-1), ExpireCommand},
    {"save", "GROUP FILE... --to DIR", "save articles' attachments and files posted in parts",
     "Writes into DIR every attachment of each FILE (MIME parts, yEnc and uuencoded files). A FILE\n"
     "whose subject counts parts (\"(1/12)\", \"[01/12]\") stands for the whole file: its parts\n"
     "are gathered from GROUP and joined in order. Bodies not stored yet come over one connection.\n"
     "One line per saved file; a name taken in DIR is kept and the new file numbered. Missing or\n"
     "damaged parts are said on the file's line, and the exit code is then 1.",
     2, SIZE_MAX, SaveCommand},
    {"score", "[--check] [GROUP...]", "score the stored articles again with the score rules",
     "Scores every stored article of the named groups (every subscribed group without names)\n"
     "with the rules of ~/.config/Parchlet/score as they are now, as \"headers\" scores each new\n"
     "one: an unread article at or below the kill level becomes read; nothing is removed.\n"
     "--check only reads the rules and prints each line it can not read, with its number and\n"
     "why; the exit code is 1 when there is one.",
     0, SIZE_MAX, ScoreCommand},
};

// The options of the subcommands; a command takes those its usage names.
const Option kOptions[] = {
    {"--followup", "FILE", [](Arguments* a, const std::string& v) { a->followup = v; }},
    {"--tls", nullptr, [](Arguments* a, const std::string&) { a->tls = true; }},
    {"--starttls", nullptr, [](Arguments* a, const std::string&) { a->startTls = true; }},
    {"--compress", nullptr, [](Arguments* a, const std::string&) { a->compress = 1; }},
    {"--no-compress", nullptr, [](Arguments* a, const std::string&) { a->compress = 0; }},
    {"--fingerprint", "the HEX digits", [](Arguments* a, const std::string& v) { a->fingerprint = v; }},
    {"--force", nullptr, [](Arguments* a, const std::string&) { a->force = true; }},
    {"--backlog", "a number or \"all\"", [](Arguments* a, const std::string& v) { a->backlog = v; }},
    {"--older", "a number of articles", [](Arguments* a, const std::string& v) { a->older = v; }},
    {"--days", "a number", [](Arguments* a, const std::string& v) { a->days = v; }},
    {"--check", nullptr, [](Arguments* a, const std::string&) { a->check = true; }},
    {"--unread", nullptr, [](Arguments* a, const std::string&) { a->unread = true; }},
    {"--tsv", nullptr, [](Arguments* a, const std::string&) { a->tsv = true; }},
    {"--keep-unread", nullptr, [](Arguments* a, const std::string&) { a->keepUnread = true; }},
    {"--all", nullptr, [](Arguments* a, const std::string&) { a->all = true; }},
    {"--remove", "the FILE", [](Arguments* a, const std::string& v) { a->remove = v; }},
    {"--to", "a folder", [](Arguments* a, const std::string& v) { a->to = v; }},
    {"--add", nullptr, [](Arguments* a, const std::string&) { IdentityMode(a, "add"); }},
    {"--group", nullptr, [](Arguments* a, const std::string&) { IdentityMode(a, "group"); }},
    {"--set", nullptr, [](Arguments* a, const std::string&) { IdentityMode(a, "set"); }},
    {"--delete", nullptr, [](Arguments* a, const std::string&) { IdentityMode(a, "delete"); }},
    {"--reply-to", "an ADDRESS (\"\" clears it)", [](Arguments* a, const std::string& v) { a->identity.replyTo = v; }},
    {"--signature-file", "a FILE (\"\" clears it)",
     [](Arguments* a, const std::string& v) { a->identity.signatureFile = v; }},
    {"--spell", "a LANGUAGE (\"\" clears it)", [](Arguments* a, const std::string& v) { a->identity.spellLanguage = v; }},
};

}  // namespace

// PrintOverview lists the commands in the order of the rows, so moving a row moves its line in the
// help. The table is a vector filled during static initialization; code in other files must not
// call this from its own static initializers, which may run earlier. After that the table doesn't
// change, so references and pointers into it hold until the program ends.
const std::vector<Command>& AllCommands() { return kCommands; }

// Compares the whole name with case, so neither "get" nor "Get-List" finds "get-list". The result
// points into the table and must not be deleted; Parse keeps it in the Invocation and in the
// pointer that Refuse uses for the usage.
const Command* FindCommand(const std::string& name) {
  // The first row with the name wins. A second row of the same name would still show in the
  // overview but could not be run, so names have to be unique.
  for (const Command& command : kCommands)
    if (name == command.name) return &command;
  // Parse turns null into the "unknown command" error, so no command function runs for a mistyped
  // word.
  return nullptr;
}

// Searches one table for all commands, because ReadOption may meet an option before the command is
// known. The name has its dashes but no "=value", which ReadOption has cut off. A hit only says
// that some command has this option; whether the chosen one takes it is settled later by Takes.
// ReadOption handles --help, -h, --version, --log and --timeout itself, so an entry for one of
// them here would not be reached.
const Option* FindOption(const std::string& name) {
  // An option has one entry, and so one meaning, for every command that names it: --force sets the
  // same field for subscribe, unsubscribe and post. A command that needs a value where another has
  // a flag must use a different option name.
  for (const Option& option : kOptions)
    if (name == option.name) return &option;
  // ReadOption answers null with "unknown option" and the word as it was typed, including any
  // "=value".
  return nullptr;
}

// Looks for the option as a whole name in the command's usage, so that the help and the accepted
// options can't drift apart. For headers the usage is "[--older N GROUP]": "--older" is found at
// index 1 between "[" and a blank, so it is taken. The dashes belong to the name: subscribe shows
// "--backlog N|all", which does not make it accept --all. Editing a usage text therefore changes
// what the command accepts, and an option mentioned there needs an entry in kOptions as well.
bool Takes(const Command& command, const std::string& option) {
  // An empty usage, as servers and send have, gives no hit, so the loop below doesn't run and
  // every command option is refused.
  const std::string usage = command.usage;
  // The characters that can continue an option name. Brackets, bars, blanks and the capitals of
  // value names end it. An option with a digit or a capital in its name would need that character
  // added here, or a shorter name could match the start of a longer one.
  auto inName = [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; };
  // A hit inside a longer name doesn't end the search, which goes on one character further. Were a
  // usage to read "--all-groups|--all", the first hit for "--all" would be turned down because a
  // hyphen follows, and the second would count.
  for (size_t at = usage.find(option); at != std::string::npos; at = usage.find(option, at + 1)) {
    size_t end = at + option.size();
    // The tests for the start and the end of the text come first, so that no character outside it
    // is looked at. In identity's usage "--set" has a bar on both sides and counts; "--sign" would
    // be found in "--signature-file" but fails on the "a" that follows.
    if ((at == 0 || !inName(usage[at - 1])) && (end == usage.size() || !inName(usage[end]))) return true;
  }
  // Reached when the option belongs to other commands only. ApplyOptions then refuses the line,
  // for example with "servers takes no option --tls", before any setter of that option has run.
  return false;
}
