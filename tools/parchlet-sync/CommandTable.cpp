#include <cstdint>

#include "tools/parchlet-sync/Commands.h"

namespace {

const std::vector<Command> kCommands = {
    {"servers", "", "list the servers", "Lists the servers in the order the server folder gives them.",
     0, 0, ListServers},
    {"add-server", "[--tls|--starttls] [--compress|--no-compress] HOST", "add a server",
     "HOST is the name to connect to, as host, host:port or [v6address]:port (port 119 by default).\n"
     "--tls speaks TLS from the first byte (port 563 unless HOST gives one); --starttls starts TLS\n"
     "on the plain port before anything else is sent, and refuses a server that doesn't offer it.\n"
     "nntps://HOST is the same as --tls HOST; the server is then listed as HOST.\n"
     "COMPRESS DEFLATE is used where the server offers it; --no-compress turns it off for this\n"
     "server (--compress turns it on again).\n"
     "A server that is listed already stays as it is, with its group list, login and settings.",
     1, 1, AddServerCommand},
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
    {"get-list", "HOST", "fetch the server's list of groups",
     "Replaces the stored group list of HOST with the one the server sends.", 1, 1, GetListCommand},
    {"groups", "HOST [FILTER]", "show the stored group list of a server",
     "Shows the groups of HOST's stored list whose line holds FILTER (case-sensitive).", 1, 2,
     GroupsCommand},
    {"subscribe", "[--backlog N|all] HOST GROUP", "subscribe to a group of a server",
     "The first \"headers\" takes the newest 25 articles of the group, or the newest N, or with\n"
     "\"all\" every article the server still has.",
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
    {"body", "GROUP FILE...", "fetch articles' bodies and print them",
     "Each FILE is an article's file name in GROUP's folder; the bodies are printed in that\n"
     "order. Bodies fetched before are printed without connecting; the others come over one\n"
     "connection. The article file then holds the whole article as the server has it.",
     2, SIZE_MAX, BodyCommand},
    {"bodies", "[GROUP...]", "fetch every body not stored yet, for reading offline",
     "Fetches the body of every article of the named groups (or of every subscribed group)\n"
     "whose body is not stored yet, one connection per server, and prints how many came.",
     0, SIZE_MAX, BodiesCommand},
    {"identity", "[NAME EMAIL [ORGANIZATION]]", "show or set your name and address",
     "Without arguments, shows what is stored.", 0, 3, IdentityCommand},
    {"post", "[--followup FILE] GROUP SUBJECT", "write an article to the outbox",
     "The body is read from standard input. The article waits in the outbox as pending until\n"
     "\"send\"; its file name is printed. With --followup, FILE names the answered article in\n"
     "GROUP's folder: it is fetched first when only its header lines are stored, its text is\n"
     "quoted above the body, and the follow-up goes where the article asks (its Followup-To,\n"
     "else its Newsgroups), which is printed on a \"Newsgroups:\" line after the file name.",
     2, 2, PostCommand},
    {"send", "", "post every pending article of the outbox",
     "One connection per server. Articles the server accepted are marked sent.", 0, 0,
     SendCommand},
    {"import-newsrc", "[--backlog N|all] HOST FILE", "subscribe the groups of a .newsrc and mark them read",
     "Subscribes from HOST the groups FILE marks with \":\" (\"!\" groups are left out) and marks\n"
     "their stored articles in the listed ranges read. Headers are fetched from the end of the\n"
     "unbroken range read from article 1 on, so articles above a gap come as unread; running\n"
     "import-newsrc again after \"headers\" marks those read too. --backlog is how far back the\n"
     "first fetch goes for a group with no such range. Lines that can not be read are reported\n"
     "with their number and left out.",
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
};

}  // namespace

const std::vector<Command>& AllCommands() { return kCommands; }

const Command* FindCommand(const std::string& name) {
  for (const Command& command : kCommands)
    if (name == command.name) return &command;
  return nullptr;
}
