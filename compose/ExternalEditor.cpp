// SPDX-License-Identifier: GPL-3.0-or-later
#include "compose/ExternalEditor.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/PLException.h"
#include "kit/messaging/WatchedProgram.h"
#include "kit/storage/Entry.h"
#include "kit/storage/FindDirectory.h"
#include "kit/storage/Path.h"
#include "kit/storage/File.h"
#include "kit/storage/PrivateFolder.h"
#include "kit/support/Translation.h"

namespace external_editor {
namespace {

// Hands an article's body to an outside editor and takes the edited text back. Start() writes a
// private copy, has CommandFor() choose a command from the environment or the desktop's default
// application, and launches it under watch. The message sent at the end carries the copy's path
// and the editor's name, and Result() reads both from it to fetch the text. The copy is removed on
// a failed start, by Result(), or by the clean-up callback given to the launcher.
constexpr const char* kTextType = "text/plain";
// A command with any of these goes to the shell whole.
constexpr const char* kShellCharacters = "\"'\\$`;&|<>(){}*?[]~#!\n";
// The shell's exit codes for a command it could not find or run.
constexpr int32 kNotFound = 127;
constexpr int32 kNotRunnable = 126;

// An unset variable and an empty one both come back as "", so callers treat them alike.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string Folder(directory_which which) {
  BPath path;
  return find_directory(which, &path, false) == B_OK && path.Path() ? path.Path() : "";
}

// Empty parts are dropped, so "a.desktop;;b.desktop;" gives two ids and a trailing separator adds
// nothing.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// VISUAL and EDITOR are commands for the shell; the file's path goes in
// as an argument of its own, never as part of the command's text.
Command ShellCommand(const std::string& command, const std::string& path) {
  // With "sh" taking the place of $0, the path arrives as $1, and the quotes keep a path with
  // blanks in one piece. A plain command such as "gedit --wait" needs no shell and becomes three
  // arguments: gedit, --wait and the path.
  if (command.find_first_of(kShellCharacters) != std::string::npos)
    return {{"/bin/sh", "-c", command + " \"$1\"", "sh", path}, command};
  std::vector<std::string> argv = Words(command);
  argv.push_back(path);
  return {argv, command};
}

// The true makes BEntry follow links, so a link to a desktop file or list counts as a file.
bool IsFile(const std::string& path) { return BEntry(path.c_str(), true).IsFile(); }

// The lines of a desktop file's group, "key=value".
std::vector<std::string> GroupLines(const std::string& path, const std::string& group) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    // Any other header closes the group, so keys of a "[Desktop Action ...]" section are not mixed
    // with those of "[Desktop Entry]". A file that cannot be opened gives no lines.
    if (!line.empty() && line[0] == '[') inside = line == "[" + group + "]";
    else if (inside) lines.push_back(line);
  }
  return lines;
}

std::string Value(const std::vector<std::string>& lines, const std::string& key) {
  for (const std::string& line : lines) {
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string name = line.substr(0, equals);
    // Blanks before the equals sign are cut, so "Exec = gedit %F" is found under "Exec". The whole
    // name must match: "Name[de]" is not taken for "Name". The first match wins.
    name.erase(name.find_last_not_of(" \t") + 1);
    if (name != key) continue;
    size_t start = line.find_first_not_of(" \t", equals + 1);
    return start == std::string::npos ? "" : line.substr(start);
  }
  return "";
}

std::vector<std::string> ConfigFolders() {
  // The user's folder comes first because the callers search in order and stop at the first hit.
  std::vector<std::string> folders{Folder(B_USER_SETTINGS_DIRECTORY)};
  std::string set = Environment("XDG_CONFIG_DIRS");
  for (const std::string& folder : Split(set.empty() ? "/etc/xdg" : set, ':')) folders.push_back(folder);
  return folders;
}

std::vector<std::string> ApplicationFolders() {
  std::vector<std::string> folders{Folder(B_USER_DATA_DIRECTORY) + "/applications"};
  std::string set = Environment("XDG_DATA_DIRS");
  for (const std::string& folder : Split(set.empty() ? "/usr/local/share:/usr/share" : set, ':'))
    folders.push_back(folder + "/applications");
  return folders;
}

// The mimeapps.list files in the order they count: the desktop's own
// before the general one, the user's before the system's.
std::vector<std::string> MimeAppsLists() {
  std::vector<std::string> desktops;
  for (std::string desktop : Split(Environment("XDG_CURRENT_DESKTOP"), ':')) {
    // The file names use the desktop's name in lower case: "ubuntu:GNOME" leads to
    // ubuntu-mimeapps.list, then gnome-mimeapps.list, then plain mimeapps.list in each folder. The
    // cast is needed because tolower is undefined for negative chars.
    for (char& c : desktop) c = char(std::tolower(static_cast<unsigned char>(c)));
    desktops.push_back(desktop + "-");
  }
  desktops.push_back("");
  std::vector<std::string> folders = ConfigFolders();
  for (const std::string& folder : ApplicationFolders()) folders.push_back(folder);
  std::vector<std::string> lists;
  for (const std::string& folder : folders)
    for (const std::string& desktop : desktops) lists.push_back(folder + "/" + desktop + "mimeapps.list");
  return lists;
}

std::string DesktopFile(const std::string& id) {
  // An id is a bare file name; refusing a slash keeps the lookup inside the application folders.
  if (id.find('/') != std::string::npos) return "";
  for (const std::string& folder : ApplicationFolders())
    if (IsFile(folder + "/" + id)) return folder + "/" + id;
  return "";
}

// The desktop file of the default application for text.
std::string DefaultTextEditor() {
  for (const std::string& list : MimeAppsLists()) {
    if (!IsFile(list)) continue;
    // An id without a desktop file is passed over, so a list that names a removed application
    // falls through to the next id, and then to the next list.
    for (const std::string& id : Split(Value(GroupLines(list, "Default Applications"), kTextType), ';'))
      if (std::string file = DesktopFile(id); !file.empty()) return file;
  }
  // The defaults.list files are consulted only when no mimeapps.list led to an existing desktop
  // file.
  for (const std::string& folder : ApplicationFolders()) {
    std::string defaults = folder + "/defaults.list";
    if (!IsFile(defaults)) continue;
    for (const std::string& id : Split(Value(GroupLines(defaults, "Default Applications"), kTextType), ';'))
      if (std::string file = DesktopFile(id); !file.empty()) return file;
  }
  return "";
}

// An Exec line's arguments: blanks separate them, double quotes hold
// blanks, and a backslash in quotes keeps the next character.
std::vector<std::string> ExecWords(const std::string& exec) {
  std::vector<std::string> words;
  std::string word;
  // The flag any records that quotes were seen, so that "" yields an empty argument instead of
  // vanishing. For example, foo "a b" "" gives three words: foo, a b and an empty one.
  bool quoted = false, any = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    char c = exec[i];
    // Stepping over the backslash here keeps an escaped quote from closing the quoted part.
    if (quoted && c == '\\' && i + 1 < exec.size()) {
      word += exec[++i];
    } else if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (any || !word.empty()) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
    }
  }
  if (any || !word.empty()) words.push_back(word);
  return words;
}

// %f, %F, %u and %U become the file; other field codes go.
std::optional<Command> DesktopCommand(const std::string& desktopFile, const std::string& path) {
  std::vector<std::string> entry = GroupLines(desktopFile, "Desktop Entry");
  std::vector<std::string> argv;
  bool placed = false;
  // Splitting happens before the path is put in, so blanks or quotes in the path cannot break it
  // into several arguments.
  for (const std::string& word : ExecWords(Value(entry, "Exec"))) {
    if (word == "%f" || word == "%F" || word == "%u" || word == "%U") {
      argv.push_back(path);
      placed = true;
      continue;
    }
    if (word.size() == 2 && word[0] == '%') continue;
    std::string kept;
    for (size_t i = 0; i < word.size(); ++i) {
      kept += word[i];
      // Inside a longer word a doubled percent sign becomes one: "50%%x" is passed on as "50%x".
      if (word[i] == '%' && i + 1 < word.size() && word[i + 1] == '%') ++i;
    }
    argv.push_back(kept);
  }
  // Without an Exec value there is nothing to run, and the caller gets no command.
  if (argv.empty()) return std::nullopt;
  // An entry without a file code still has to receive the file, so it goes last.
  if (!placed) argv.push_back(path);
  std::string name = Value(entry, "Name");
  return Command{argv, name.empty() ? argv[0] : name};
}

// The body in a file of the user's alone, in the program's private folder.
std::string PrivateCopy(const std::string& body) {
  status_t status = B_OK;
  std::string path = private_folder::NewFile("editor", "article.txt", &status);
  if (!path.empty()) {
    BFile file(path.c_str(), B_WRITE_ONLY);
    // Holds either the number of bytes written or a negative error code, so one test below covers
    // both a failed open and a failed write.
    ssize_t wrote = file.InitCheck() == B_OK ? file.Write(body.data(), body.size()) : file.InitCheck();
    if (wrote >= 0 && size_t(wrote) == body.size()) return path;
    // A short write reports no error of its own: 6 of 10 bytes written counts as a full device.
    // The partial file is removed before raising.
    status = wrote < 0 ? status_t(wrote) : B_DEVICE_FULL;
    BEntry(path.c_str()).Remove();
  }
  throw PLFileError(translation::Said("ExternalEditor", PARCH_TRANSLATE_NOOP("ExternalEditor", "The body could not be written for the editor: %1"), {std::strerror(-status)}));
}

}  // namespace

std::optional<Command> CommandFor(const std::string& path) {
  for (const char* variable : {"VISUAL", "EDITOR"}) {
    std::string command = Environment(variable);
    // A value of blanks only has no words and counts as unset, so the search goes on from VISUAL
    // to EDITOR and then to the desktop.
    if (!Words(command).empty()) return ShellCommand(command, path);
  }
  std::string desktop = DefaultTextEditor();
  return desktop.empty() ? std::nullopt : DesktopCommand(desktop, path);
}

std::string Start(const std::string& body, const BMessenger& target, const BMessage& ended) {
  // The copy has to exist first, because its path is part of the command. From here on, each
  // failure below removes it before raising.
  std::string path = PrivateCopy(body);
  std::optional<Command> command = CommandFor(path);
  if (!command) {
    BEntry(path.c_str()).Remove();
    throw PLException(translation::Said(
        "ExternalEditor", PARCH_TRANSLATE_NOOP("ExternalEditor",
                                               "No editor is set: set VISUAL or EDITOR to the editor you want (such "
                                               "as \"gedit --wait\"), or choose the desktop's text editor")));
  }
  // The caller's message is copied and extended, so its own fields come back along with the two
  // that Result() needs.
  BMessage report(ended);
  report.AddString(kPath, path);
  report.AddString(kEditor, command->shown);
  // A window closed meanwhile takes no text back: the copy goes then too.
  auto removeCopy = [path] { BEntry(path.c_str()).Remove(); };
  if (status_t status = start_watched_program(command->argv, target, report, removeCopy); status != B_OK) {
    // The editor never ran, so no end message will bring Result() to remove the copy.
    BEntry(path.c_str()).Remove();
    throw PLException(translation::Said("ExternalEditor", PARCH_TRANSLATE_NOOP("ExternalEditor", "The editor %1 could not be started: %2"), {command->shown, std::strerror(-status)}));
  }
  return command->shown;
}

// Exactly one outcome is given: the text, or nothing with a reason in *why. The pointer must be
// valid, since failures write through it; on success it is left untouched.
std::optional<std::string> Result(const BMessage& ended, std::string* why) {
  std::string path = ended.GetString(kPath);
  std::string editor = ended.GetString(kEditor);
  // A message without a status reads as -1 and so takes the failure branch, not that of a normal
  // end.
  int32 status = ended.GetInt32(kProgramStatus, -1);
  std::optional<std::string> text;
  if (status == kNotFound) {
    *why = translation::Said("ExternalEditor", PARCH_TRANSLATE_NOOP("ExternalEditor", "The editor %1 could not be started: there is no such command"), {editor});
  } else if (status == kNotRunnable) {
    *why = translation::Said("ExternalEditor", PARCH_TRANSLATE_NOOP("ExternalEditor", "The editor %1 could not be started: it can not be run"), {editor});
  } else if (status != 0) {
    *why = translation::Said("ExternalEditor", PARCH_TRANSLATE_NOOP("ExternalEditor", "The editor %1 ended with status %2; the body stays as it was"), {editor, std::to_string(status)});
  } else {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    // The test is on the input stream. Copying an empty file marks only the output stream as
    // failed, so a body the user emptied comes back as "" and not as an error.
    if (in) text = read.str();
    else *why = translation::Said("ExternalEditor", PARCH_TRANSLATE_NOOP("ExternalEditor", "The editor's file %1 could not be read; the body stays as it was"), {path});
  }
  // This runs after the text has been read and for failures too, so no outcome leaves the copy
  // behind.
  if (!path.empty()) BEntry(path.c_str()).Remove();
  return text;
}

}  // namespace external_editor
