/*
 * Sends trace lines to a console program through a remote messenger: the constructor reports the
 * start, the destructor the exit, and a line is dropped while the messenger is not valid.
 */
#include "app/DebugConsole.h"

#include <cstring>

DebugConsole::DebugConsole(const char* signature) : messenger_(new BRemoteMessenger(signature)) {
  std::strncpy(programName_, "Zephal", sizeof programName_ - 1);
  programName_[sizeof programName_ - 1] = '\0';
  SendToConsole("Program start", 1);
}

DebugConsole::~DebugConsole() {
  SendToConsole("Normal program Exit", 5);
  delete messenger_;
  messenger_ = nullptr;
}

void DebugConsole::SendToConsole(const char* text, int level) {
  if (messenger_ == nullptr || !messenger_->IsValid()) return;
  // The level travels as the message's code, not as a field.
  BMessage line{uint32(level)};
  line.AddString("DCProgram", programName_);
  line.AddString("DCMessage", text ? text : "");
  messenger_->SendMessage(line);
}
