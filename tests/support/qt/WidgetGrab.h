// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of widgets: to check pixels, and to look at by eye.
#pragma once

#include <QImage>
#include <string>

class QWidget;

// Renders the widget (laid out at its current size) into an image.
QImage GrabWidget(QWidget* widget);

// Saves the picture as <build folder>/test-output/<name>.png; returns the
// path, or the empty text when it could not be written.
std::string SaveWidgetPng(QWidget* widget, const std::string& name);
