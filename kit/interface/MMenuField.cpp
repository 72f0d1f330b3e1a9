// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/MMenuField.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <algorithm>

#include "kit/interface/MWindowWidget.h"
#include "kit/interface/QtConvert.h"

// Puts a label beside a combo box and sends a copy of the field's message when the user picks an
// entry. The combo box holds all the state, and the other methods read or change it directly. Qt
// emits activated for the user's choices, not for changes made by the program, so filling or
// clearing the box sends nothing.
MMenuField::MMenuField(const char* label, BMessage* message)
    : BInvoker(message), label_(new QLabel(ToQString(label))), box_(new QComboBox) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  label_->setTextFormat(Qt::PlainText);
  label_->setBuddy(box_);
  row->addWidget(label_);
  row->addWidget(box_, 1);
  setFocusProxy(box_);
  // Only the user's choice is sent.
  QObject::connect(box_, &QComboBox::activated, this, [this](int index) {
    if (!Message()) return;
    // Adding the index to a copy keeps the stored message from gathering one more "index" with
    // each choice.
    BMessage sent(*Message());
    sent.AddInt32("index", index);
    Invoke(&sent);
  });
}

void MMenuField::AddItem(const std::string& text) { box_->addItem(ToQString(text)); }

void MMenuField::RemoveItems() { box_->clear(); }

int32 MMenuField::CountItems() const { return box_->count(); }

std::string MMenuField::ItemAt(int32 index) const { return FromQString(box_->itemText(index)); }

int32 MMenuField::Selected() const { return box_->currentIndex(); }

void MMenuField::Select(int32 index) {
  // Blocking the box's signals also keeps this change from listeners that connected through
  // ComboBox().
  QSignalBlocker quiet(box_);
  box_->setCurrentIndex(index);
}

std::string MMenuField::Label() const { return FromQString(label_->text()); }

// Fractions are cut off and negative widths become 0: 80.7 gives 80.
void MMenuField::SetDivider(float width) { label_->setFixedWidth(std::max(0, int(width))); }

float MMenuField::LabelWidth() const { return float(label_->sizeHint().width()); }

BMessenger MMenuField::DefaultTarget() const { return WindowMessengerOf(this); }
