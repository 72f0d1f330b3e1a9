// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/qt/WidgetDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>

#include "kit/interface/QtAlertPresenter.h"

#ifdef PARCHLET_HAVE_QTEST
#include <QTest>
#endif

namespace {
#ifndef PARCHLET_HAVE_QTEST
// Drives widgets as a user would, with typing, keys, clicks and alert buttons. Where QTest is
// available the input functions hand over to it; otherwise these helpers build the events
// themselves. sendEvent delivers directly instead of queueing, so the widget has handled an event
// by the time the call returns.
void SendKey(QWidget* widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent event(type, key, modifiers, text);
  QApplication::sendEvent(widget, &event);
}

// `held` is the state after the event: the left button for a press, none for a release. The button
// that caused the event is the left one in both cases.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), Qt::LeftButton, held,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}
#endif
}  // namespace

void TypeText(QWidget* widget, const char* text) {
#ifdef PARCHLET_HAVE_QTEST
  QTest::keyClicks(widget, QString::fromUtf8(text));
#else
  for (QChar c : QString::fromUtf8(text)) {
    // The key code is 0 and the character travels only as text; "news" makes four press and
    // release pairs.
    SendKey(widget, QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    SendKey(widget, QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
  }
#endif
}

void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
#ifdef PARCHLET_HAVE_QTEST
  QTest::keyClick(widget, key, modifiers);
#else
  // Return and Enter carry a carriage return as their text; other keys carry none, so a letter
  // pressed this way brings no character.
  QString text = key == Qt::Key_Return || key == Qt::Key_Enter ? QString("\r") : QString();
  SendKey(widget, QEvent::KeyPress, key, modifiers, text);
  SendKey(widget, QEvent::KeyRelease, key, modifiers, text);
#endif
}

void ClickAt(QWidget* widget, QPoint point) {
#ifdef PARCHLET_HAVE_QTEST
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point);
#else
  SendMouse(widget, QEvent::MouseButtonPress, point, Qt::LeftButton);
  SendMouse(widget, QEvent::MouseButtonRelease, point, Qt::NoButton);
#endif
}

void DoubleClickAt(QWidget* widget, QPoint point) {
#ifdef PARCHLET_HAVE_QTEST
  // As a user does it: a click, then the second press that makes the double-click.
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, point);
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, point);
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, point);
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, point);
#else
  SendMouse(widget, QEvent::MouseButtonPress, point, Qt::LeftButton);
  SendMouse(widget, QEvent::MouseButtonRelease, point, Qt::NoButton);
  // The double-click event takes the place of the second press, so it needs a release of its own.
  SendMouse(widget, QEvent::MouseButtonDblClick, point, Qt::LeftButton);
  SendMouse(widget, QEvent::MouseButtonRelease, point, Qt::NoButton);
#endif
}

// Null when no modal widget is open or when it is not a message box.
QMessageBox* ActiveAlert() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

bool PressAlertButton(QMessageBox* alert, int32 index) {
  // Buttons are found by object name, not by position in the layout. A null alert or an unknown
  // index gives false.
  auto* button = alert ? alert->findChild<QAbstractButton*>(QtAlertPresenter::ButtonName(index)) : nullptr;
  if (!button) return false;
  button->click();
  return true;
}
