// SPDX-License-Identifier: GPL-3.0-or-later
// Parchlet: a Usenet news reader.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/BApp.h"
#include "core/Globals.h"
#include "app/LinkListener.h"
#include "core/MessageCodes.h"
#include "core/Version.h"
#include "app/NewsLink.h"
#include "kit/security/CoreDumps.h"
#include "translations/Catalogue.h"

namespace {
constexpr const char* kUsage =
    "usage: parchlet [news:GROUP | news:MESSAGE-ID | nntp://HOST/GROUP | snews://HOST/GROUP]\n"
    "       parchlet --help | --version\n";

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Without a display Qt would abort with a page of plugin diagnostics; one
// line says what is missing instead. QT_QPA_PLATFORM (offscreen, vnc...)
// names a display of its own.
bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }

// Nothing, or one news link; anything else is refused. A malformed link
// counts as a link: the window side says what is wrong with it.
bool ReadArguments(int argc, char** argv, std::string* link) {
  if (argc == 1) return true;
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    std::exit(0);
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs(version::Text("parchlet").c_str(), stdout);
    std::exit(0);
  }
  if (argc != 2 || !NewsLink::HasNewsScheme(argv[1])) return false;
  *link = argv[1];
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  // Before anything could read a password from the keyring or a server file.
  ForbidCoreDumps();
  std::string link;
  if (!ReadArguments(argc, argv, &link)) {
    if (argc > 1 && argv[1][0] == '-') std::fprintf(stderr, "parchlet: unknown option %s\n", argv[1]);
    std::fputs(kUsage, stderr);
    return 2;
  }
  // A running Parchlet opens the link itself; this start has done its part.
  if (!link.empty()) {
    // One datagram holds any link that can be read; a longer one is cut
    // just past that, so that the running program still says it is too long.
    status_t sent = LinkListener::SendToRunning(BApp::LinkSignature(), link.substr(0, NewsLink::kMaxLength + 1));
    if (sent == B_OK) return 0;
    if (sent != B_NAME_NOT_FOUND) {
      std::fprintf(stderr, "parchlet: the running Parchlet did not take the link: %s\n", std::strerror(-sent));
      return 1;
    }
  }
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "parchlet: no display to open windows on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
    return 1;
  }
  auto* app = new BApp();
  // Before the first window, so that all of it is in the user's language.
  catalogue::InstallForUser();
  // Handled as the loop's first message, once the folders and the engine exist.
  if (link.empty()) {
    app->PostMessage(NEW_WINDOW);
  } else {
    BMessage open(OPEN_LINK);
    open.AddString(field::kLink, link);
    app->PostMessage(open);
  }
  app->StartUp();
  app->ListenForLinks();
  app->Run();
  // The engines have ended with the application (or been given up on).
  delete app;
  debug.Close();
  return 0;
}
