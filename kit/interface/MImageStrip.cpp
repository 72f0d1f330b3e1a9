// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/interface/MImageStrip.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QVBoxLayout>

MImageStrip::MImageStrip() : content_(new QWidget), layout_(new QVBoxLayout(content_)) {
  layout_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  setWidget(content_);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int MImageStrip::SetImages(const std::vector<std::string>& files) {
  Clear();
  for (const std::string& bytes : files) {
    QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()));
    if (image.isNull()) continue;
    auto* label = new QLabel;
    layout_->addWidget(label);
    images_.push_back(image);
    labels_.push_back(label);
  }
  Rescale();
  return CountImages();
}

void MImageStrip::Clear() {
  for (QLabel* label : labels_) delete label;
  labels_.clear();
  images_.clear();
}

QSize MImageStrip::ShownSize(int index) const {
  if (index < 0 || index >= CountImages()) return {};
  return labels_[size_t(index)]->pixmap().size();
}

void MImageStrip::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  Rescale();
}

void MImageStrip::Rescale() {
  int margins = layout_->contentsMargins().left() + layout_->contentsMargins().right();
  int width = std::max(1, viewport()->width() - margins);
  for (size_t i = 0; i < images_.size(); ++i) {
    const QImage& image = images_[i];
    QImage shown = image.width() > width ? image.scaledToWidth(width, Qt::SmoothTransformation) : image;
    labels_[i]->setPixmap(QPixmap::fromImage(shown));
  }
}
