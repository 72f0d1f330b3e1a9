// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures one under the other, each scaled down to the strip's width
// (never up), in a scrolling area of their own.
#pragma once

#include <QImage>
#include <QScrollArea>
#include <vector>

class QLabel;
class QVBoxLayout;

class MImageStrip : public QScrollArea {
 public:
  MImageStrip();

  // Pictures from the bytes of image files; those Qt can not read are
  // left out. Returns how many are shown.
  int SetImages(const std::vector<std::string>& files);
  void Clear();
  int CountImages() const { return int(images_.size()); }
  // The size a picture is drawn at now.
  QSize ShownSize(int index) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Rescale();

  QWidget* content_;
  QVBoxLayout* layout_;
  std::vector<QImage> images_;
  std::vector<QLabel*> labels_;
};
