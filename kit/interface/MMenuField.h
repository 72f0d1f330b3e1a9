// SPDX-License-Identifier: GPL-3.0-or-later
// A labelled drop-down of texts, one of them chosen. A choice the user
// makes sends the field's message with the index in "index"; Select does
// not.
#pragma once

#include <QWidget>
#include <string>

#include "kit/interface/Invoker.h"

class QComboBox;
class QLabel;

class MMenuField : public QWidget, public BInvoker {
 public:
  explicit MMenuField(const char* label, BMessage* message = nullptr);

  void AddItem(const std::string& text);
  void RemoveItems();
  int32 CountItems() const;
  std::string ItemAt(int32 index) const;
  // -1 when there is none.
  int32 Selected() const;
  void Select(int32 index);
  std::string Label() const;
  // The width of the label part, so that fields of a group line up, and
  // the width the label asks for.
  void SetDivider(float width);
  float LabelWidth() const;
  QComboBox* ComboBox() const { return box_; }

 protected:
  BMessenger DefaultTarget() const override;

 private:
  QLabel* label_;
  QComboBox* box_;
};
