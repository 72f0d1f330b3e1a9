// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of the shown article, under its text: a row per part (name,
// type, size, and whether it is damaged; a double-click opens it), the
// buttons Open, Save... and Save all..., and the pictures among the parts
// drawn below at the pane's width. Hidden while the article has no parts.
#pragma once

#include <string>
#include <vector>

#include "attachments/ArticleParts.h"

class MButton;
class MImageStrip;
class MListView;
class QWidget;

class AttachmentPane {
 public:
  AttachmentPane();

  QWidget* Widget() const { return widget_; }
  MListView* Rows() const { return rows_; }
  MImageStrip* Images() const { return images_; }

  // `pictures` are the bytes of the image files to draw; none hides them.
  void Show(const std::vector<ArticlePart>& parts, const std::vector<std::string>& pictures);
  void Clear() { Show({}, {}); }
  // The selected row, or the only one; -1 when there is no telling.
  int32 ChosenPart() const;

 private:
  QWidget* widget_;
  MListView* rows_;
  MButton* open_;
  MButton* save_;
  MButton* saveAll_;
  MImageStrip* images_;
};
