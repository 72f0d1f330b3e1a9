// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/qt/WidgetGrab.h"

#include <QDir>
#include <QLayout>
#include <QPixmap>
#include <QWidget>

// Draws a widget into an image and can save it as a PNG; polishing and layout come before the grab
// so that pending style and geometry changes show in the picture.
QImage GrabWidget(QWidget* widget) {
  widget->ensurePolished();
  if (widget->layout()) widget->layout()->activate();
  return widget->grab().toImage();
}

std::string SaveWidgetPng(QWidget* widget, const std::string& name) {
  QDir folder(QStringLiteral(PARCHLET_TEST_OUTPUT_DIR));
  if (!folder.mkpath(".")) return "";
  QString path = folder.filePath(QString::fromStdString(name) + ".png");
  return GrabWidget(widget).save(path, "PNG") ? path.toStdString() : "";
}
