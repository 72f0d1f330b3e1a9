// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/MButton.h"

#include "kit/interface/MWindowWidget.h"
#include "kit/interface/QtConvert.h"

namespace {
// A label is shown as typed; "&" would otherwise mark a mnemonic.
QString LiteralLabel(const char* label) { return ToQString(label).replace('&', "&&"); }
}  // namespace

MButton::MButton(const char* label, BMessage* message) : QPushButton(LiteralLabel(label)), BInvoker(message) {
  QObject::connect(this, &QPushButton::clicked, this, [this] { Invoke(); });
}

// Undoes the doubling: "Cut & Paste" is held as "Cut && Paste" and comes back as given.
std::string MButton::Label() const { return FromQString(text().replace("&&", "&")); }

void MButton::SetLabel(const char* label) { setText(LiteralLabel(label)); }

BMessenger MButton::DefaultTarget() const { return WindowMessengerOf(this); }
