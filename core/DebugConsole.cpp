// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DebugConsole.h"

#include <cstring>

// Sends trace lines as messages to a console program, from "Program start" in the constructor to
// the exit line in Close, and drops them when no valid target exists.
DebugConsole::DebugConsole(const char* signature) : messenger_(new BRemoteMessenger(signature)) {
  std::strncpy(programName_, kDebugConsoleProgram, sizeof programName_ - 1);
  // strncpy writes no terminator when the name fills the buffer.
  programName_[sizeof programName_ - 1] = '\0';
  SendToConsole("Program start", 1);
}

DebugConsole::~DebugConsole() {
  Close();
  delete messenger_;
  messenger_ = nullptr;
}

void DebugConsole::Close() {
  if (closed_) return;
  // Must go out before closed_ is set, since SendToConsole drops everything after that.
  SendToConsole("Normal program Exit", 5);
  closed_ = true;
}

void DebugConsole::SendToConsole(const char* text, int level) {
  if (closed_ || messenger_ == nullptr || !messenger_->IsValid()) return;
  BMessage line{uint32(level)};
  line.AddString("DCProgram", programName_);
  line.AddString("DCMessage", text ? text : "");
  messenger_->SendMessage(line);
}

bool DebugConsole::IsConsoleLine(const BMessage& line) {
  std::string program, text;
  // Two fields in all, both found by name, leave no room for a third.
  return line.what >= 1 && line.what <= 5 && line.CountFields() == 2 &&
         line.FindString("DCProgram", &program) == B_OK && program == kDebugConsoleProgram &&
         line.FindString("DCMessage", &text) == B_OK;
}
