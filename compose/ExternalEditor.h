// SPDX-License-Identifier: GPL-3.0-or-later
// The writer's own editor for an article's body: $VISUAL, else $EDITOR
// (each a command as the shell reads it), else the desktop's text editor
// (the default application of text/plain, the one xdg-open starts). It
// runs on a private copy of the body, beside the program: nobody waits
// for it, and a message says when it has ended.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/messaging/Messenger.h"

namespace external_editor {

// Fields of the message that says the editor has ended (besides the
// program's "status"): the file and the editor as the user knows it.
inline constexpr const char* kPath = "path";
inline constexpr const char* kEditor = "editor";

struct Command {
  std::vector<std::string> argv;  // the file's path last (or as the desktop entry puts it)
  std::string shown;              // what to call it in a message
};

// The command that edits `path`, or nothing when no editor is set.
std::optional<Command> CommandFor(const std::string& path);

// Writes `body` into a new file of the user's alone (0600, in the
// program's private folder, private_folder::Path) and starts the editor on
// it; `ended` (with kPath, kEditor and the program's status)
// goes to `target` when it ends. Gives the editor's name for the user;
// raises PLException saying why it could not start (no file is left then).
std::string Start(const std::string& body, const BMessenger& target, const BMessage& ended);

// What the editor left: the file's text, or why there is none (`why`);
// the file is removed either way. `status` is how the editor ended.
std::optional<std::string> Result(const BMessage& ended, std::string* why);

}  // namespace external_editor
