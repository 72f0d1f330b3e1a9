// SPDX-License-Identifier: GPL-3.0-or-later
// Driving widgets as a user would: typing, keys, clicks, and the buttons of
// an alert. Uses QTest where it is built, synthetic events otherwise.
#pragma once

#include <Qt>
#include <QPoint>

#include "kit/messaging/SupportDefs.h"

class QMessageBox;
class QWidget;

void TypeText(QWidget* widget, const char* text);
void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void ClickAt(QWidget* widget, QPoint point);
void DoubleClickAt(QWidget* widget, QPoint point);

// The alert box that is open now, or null.
QMessageBox* ActiveAlert();
// Clicks button `index` (left to right) of an alert from QtAlertPresenter.
bool PressAlertButton(QMessageBox* alert, int32 index);
