// SPDX-License-Identifier: GPL-3.0-or-later
// parchlet-demo: the reader against two private news servers, in a
// throwaway home, so that a newcomer can look around without setting
// anything up. Nothing of the user's own store (~/News, ~/.config) is read
// or written; everything goes when the reader is closed.
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/NewsDirs.h"
#include "tools/innsite/ChildProcess.h"
#include "tools/innsite/TempHome.h"
#include "tools/demo/DemoSite.h"

extern char** environ;

namespace {

struct Options {
  std::string reader = PARCHLET_READER;
  bool help = false;
};

constexpr const char* kUsage =
    "usage: parchlet-demo [--reader PROGRAM]\n"
    "Starts two private INN 2 news servers on loopback ports, fills a throwaway\n"
    "home with them and opens the reader. Closing the reader ends the demo.\n";

bool ParseArguments(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "--help" || word == "-h") options->help = true;
    // Absolute: the reader starts in another folder.
    else if (word == "--reader" && i + 1 < argc) options->reader = std::filesystem::absolute(argv[++i]);
    else return false;
  }
  return true;
}

void Say(const std::string& line) { std::cout << "parchlet-demo: " << line << std::endl; }

// The home of whoever asked for the demo: with sudo, the invoking user's.
std::string InvokingHome() {
  const char* uid = std::getenv("SUDO_UID");
  if (geteuid() == 0 && uid != nullptr)
    if (passwd* user = getpwuid(uid_t(std::strtoul(uid, nullptr, 10)))) return user->pw_dir;
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

// An X display's key is looked up in the home folder unless XAUTHORITY
// names it; the reader's home is a throwaway one, so name it.
void KeepDisplayKey() {
  if (std::getenv("XAUTHORITY") != nullptr || std::getenv("DISPLAY") == nullptr) return;
  std::string key = InvokingHome() + "/.Xauthority";
  if (access(key.c_str(), F_OK) == 0) setenv("XAUTHORITY", key.c_str(), 1);
}

volatile sig_atomic_t stopAsked = 0;

void AskToStop(int) { stopAsked = 1; }

// Ctrl+C reaches the reader too; the demo waits for it to end and cleans
// up. A kill meant for the demo alone is passed on to the reader. A
// handler, not SIG_IGN: the reader must not inherit the ignoring.
void OutliveInterrupts() {
  struct sigaction wait {};
  wait.sa_handler = AskToStop;
  sigaction(SIGINT, &wait, nullptr);
  sigaction(SIGTERM, &wait, nullptr);
}

std::vector<std::string> CurrentEnvironment() {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) variables.push_back(*variable);
  return variables;
}

// Run with sudo, the reader goes back to the user who asked, so that it can
// reach their display; the throwaway home becomes theirs.
std::optional<ChildProcess::Identity> InvokingUser(const std::string& root) {
  const char* uid = std::getenv("SUDO_UID");
  const char* gid = std::getenv("SUDO_GID");
  if (geteuid() != 0 || uid == nullptr || gid == nullptr) return std::nullopt;
  ChildProcess::Identity user{uid_t(std::strtoul(uid, nullptr, 10)), gid_t(std::strtoul(gid, nullptr, 10))};
  if (user.uid == 0) return std::nullopt;
  std::error_code failed;
  auto give = [&](const std::string& path) {
    if (lchown(path.c_str(), user.uid, user.gid) != 0)
      Say("could not give " + path + " to you: " + std::strerror(errno));
  };
  give(root);
  for (auto it = std::filesystem::recursive_directory_iterator(root, failed);
       !failed && it != std::filesystem::recursive_directory_iterator(); it.increment(failed))
    give(it->path());
  return user;
}

void Explain(const DemoSite& site, const TempHome& home) {
  Say("news servers " + site.ServerName(0) + " and " + site.ServerName(1) + " are running");
  Say("throwaway home " + home.Home() + " (removed when the reader closes)");
  std::cout << "\n"
               "  Click a group on the right to see its threads.\n"
               "  Double-click an article to fetch and read its body.\n"
               "  News > Post follow-up (Ctrl+F) answers it; Article > Send now\n"
               "  (Ctrl+Shift+M) posts the answer; News > Get new headers (Ctrl+H)\n"
               "  then brings it back from the server, threaded under the article.\n"
               "  Close the window to end the demo.\n"
            << std::endl;
}

int RunReader(const std::string& reader, const TempHome& home) {
  // The reader writes its log into the folder it starts in.
  if (chdir(home.Root().c_str()) != 0) {
    Say("can't enter " + home.Root());
    return 1;
  }
  ChildProcess::Options options;
  options.argv = {reader};
  options.environment = CurrentEnvironment();
  options.runAs = InvokingUser(home.Root());
  options.dieWithParent = true;
  ChildProcess child;
  if (child.Start(options) != B_OK) {
    Say("can't start " + reader);
    return 1;
  }
  std::optional<int> status;
  while (!(status = child.Wait(std::chrono::milliseconds(200)))) {
    if (stopAsked) child.Signal(SIGTERM);
    stopAsked = 0;
  }
  return *status;
}

int RunDemo(const Options& options) {
  if (access(options.reader.c_str(), X_OK) != 0) {
    Say("the reader " + options.reader + " is not built (run: cmake --build build)");
    return 1;
  }
  if (std::string why = DemoSite::Unavailable(); !why.empty()) {
    Say(why);
    if (geteuid() != 0)
      Say("start the demo with sudo (sudo make demo): the news servers run as user news, the reader as you");
    return 1;
  }
  OutliveInterrupts();
  KeepDisplayKey();
  TempHome home;  // HOME and XDG_CONFIG_HOME point into it from here on
  alldirs = new NewsDirs();
  DemoSite site;
  Say("starting two private INN 2 news servers ...");
  if (site.Start() != B_OK || !site.PrepareHome(true) || site.PostLate() != B_OK) {
    Say(site.Error());
    return 1;
  }
  Explain(site, home);
  int status = RunReader(options.reader, home);
  // Back out of the folder before it goes.
  if (chdir("/") != 0) status = status == 0 ? 1 : status;
  Say("stopping the news servers");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, &options)) {
    std::cerr << kUsage;
    return 2;
  }
  if (options.help) {
    std::cout << kUsage;
    return 0;
  }
  try {
    return RunDemo(options);
  } catch (const std::exception& error) {
    Say(error.what());
    return 1;
  }
}
