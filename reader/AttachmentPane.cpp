// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/AttachmentPane.h"

#include <QCoreApplication>
#include <QWidget>

#include "kit/interface/Layout.h"
#include "kit/interface/MButton.h"
#include "kit/interface/MImageStrip.h"
#include "kit/interface/MListView.h"
#include "kit/interface/StringItem.h"
#include "reader/ReaderLayout.h"

namespace {
// Builds the pane that lists an article's parts and draws its pictures. The constructor makes the
// widgets once and Show refills them for each article, with one row per part in the same order, so
// the row ChosenPart gives is also the part's index. The buttons only send messages; the pane
// itself opens and saves nothing.
std::string Tr(const char* text) { return QCoreApplication::translate("AttachmentPane", text).toStdString(); }
}  // namespace

AttachmentPane::AttachmentPane()
    : rows_(new MListView),
      open_(
          new MButton(Tr(QT_TRANSLATE_NOOP("AttachmentPane", "Open")).c_str(), new BMessage(reader_layout::kOpenPart))),
      save_(new MButton(Tr(QT_TRANSLATE_NOOP("AttachmentPane", "Save...")).c_str(),
                        new BMessage(reader_layout::kSavePart))),
      saveAll_(new MButton(Tr(QT_TRANSLATE_NOOP("AttachmentPane", "Save all...")).c_str(),
                           new BMessage(reader_layout::kSaveAllParts))),
      images_(new MImageStrip) {
  rows_->setAccessibleName(QCoreApplication::translate("AttachmentPane", "Parts"));
  rows_->setAccessibleDescription(QCoreApplication::translate(
      "AttachmentPane", "The parts of the article: name, type and size; double-click one to open it"));
  images_->setAccessibleName(QCoreApplication::translate("AttachmentPane", "Pictures"));
  // A double-click sends the same message as the Open button, so both take one path.
  rows_->SetInvocationMessage(new BMessage(reader_layout::kOpenPart));
  SetMinimax(rows_, {50, 40, 10000, 120, 1});
  SetMinimax(images_, {50, 60, 10000, 10000, 3});
  widget_ = VGroup({rows_, HGroup({open_, save_, saveAll_, Space()}), images_});
  // Has to come last: Clear goes through Show, which uses the widgets made above and hides
  // widget_.
  Clear();
}

void AttachmentPane::Show(const std::vector<ArticlePart>& parts, const std::vector<std::string>& pictures) {
  rows_->MakeEmpty();
  std::vector<BListItem*> items;
  for (const ArticlePart& part : parts) items.push_back(new BStringItem(part.Description()));
  rows_->AddList(items);
  if (parts.size() == 1) rows_->Select(0);
  saveAll_->SetEnabled(parts.size() > 1);
  // The strip's own count decides, so it is hidden when it took none of the pictures.
  images_->setVisible(images_->SetImages(pictures) > 0);
  widget_->setVisible(!parts.empty());
}

int32 AttachmentPane::ChosenPart() const {
  int32 selected = rows_->CurrentSelection();
  if (selected >= 0) return selected;
  // With one row there is no doubt which part is meant, even if the user has deselected it.
  return rows_->CountItems() == 1 ? 0 : -1;
}
